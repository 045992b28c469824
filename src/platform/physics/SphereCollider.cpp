/*
 * Supplies a Bullet sphere sized by its radius and the object's scale.
 */
#include "platform/physics/SphereCollider.h"

#include "platform/core/TypeBuilder.h"

#include <btBulletDynamicsCommon.h>
#include <glm/common.hpp>

namespace eng {

void SphereCollider::setRadius(float r) {
    radius_ = r;
    shapeChanged();
}

btCollisionShape* SphereCollider::createShape(const glm::vec3& scale) const {
    glm::vec3 s = glm::abs(scale);
    // Radius 0.5 at scale (1, -3, 2) gives 1.5; the floor prevents an empty shape.
    return new btSphereShape(std::max(1e-3f, radius_ * std::max(s.x, std::max(s.y, s.z))));
}

void SphereCollider::describe(TypeBuilder<SphereCollider>& t) {
    t.inherit<Collider>().field("radius", &SphereCollider::radius_);
}

ENG_REGISTER_COMPONENT(SphereCollider, "SphereCollider");

} // namespace eng
