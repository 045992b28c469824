/*
 * Builds a Bullet capsule along a chosen axis from radius, end-to-end height and scale; the
 * setters store their value and report the change.
 */
#include "platform/physics/CapsuleCollider.h"

#include "platform/core/TypeBuilder.h"

#include <btBulletDynamicsCommon.h>
#include <glm/common.hpp>

namespace eng {

void CapsuleCollider::setRadius(float r) {
    radius_ = r;
    shapeChanged();
}

void CapsuleCollider::setHeight(float h) {
    height_ = h;
    shapeChanged();
}

void CapsuleCollider::setDirection(int axis) {
    direction_ = axis;
    shapeChanged();
}

btCollisionShape* CapsuleCollider::createShape(const glm::vec3& scale) const {
    // The stored direction is unchecked, so it is limited here before it indexes the scale.
    int axis = std::clamp(direction_, 0, 2);
    glm::vec3 s = glm::abs(scale);
    float along = s[axis];
    // A capsule stays round, so the larger cross scale wins: axis 1 with scale (1, 2, 3) turns
    // radius 0.5 into 1.5.
    float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
    float r = std::max(1e-3f, radius_ * across);
    // The cylinder part never goes below zero: a short capsule is a sphere.
    float cylinder = std::max(0.f, height_ * along - 2.f * r);
    // Bullet's height excludes the caps: in that example height 2 becomes 4, less 3 for the caps,
    // leaving 1.
    if (axis == 0) return new btCapsuleShapeX(r, cylinder);
    if (axis == 2) return new btCapsuleShapeZ(r, cylinder);
    return new btCapsuleShape(r, cylinder);
}

void CapsuleCollider::describe(TypeBuilder<CapsuleCollider>& t) {
    t.inherit<Collider>()
        .field("radius", &CapsuleCollider::radius_)
        .field("height", &CapsuleCollider::height_)
        .field("direction", &CapsuleCollider::direction_);
}

ENG_REGISTER_COMPONENT(CapsuleCollider, "CapsuleCollider");

} // namespace eng
