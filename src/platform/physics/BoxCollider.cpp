/*
 * Builds a Bullet box from full edge lengths and the object's scale, and reports a size change so
 * that the shape is rebuilt.
 */
#include "platform/physics/BoxCollider.h"

#include "platform/core/TypeBuilder.h"
#include "platform/physics/BulletConvert.h"

#include <btBulletDynamicsCommon.h>
#include <glm/common.hpp>

namespace eng {

void BoxCollider::setSize(const glm::vec3& s) {
    size_ = s;
    shapeChanged();
}

btCollisionShape* BoxCollider::createShape(const glm::vec3& scale) const {
    // Bullet wants half extents: an edge of 2 at scale -3 gives 3. The lower bound keeps a flat
    // box from having zero thickness.
    glm::vec3 half = glm::max(glm::abs(size_ * scale) * 0.5f, glm::vec3(1e-3f));
    auto* box = new btBoxShape(bt::vec(half));
    // Bullet keeps the margin inside the box; thin boxes need a smaller one.
    box->setMargin(std::min(0.04f, glm::min(half.x, glm::min(half.y, half.z)) * 0.5f));
    return box;
}

void BoxCollider::describe(TypeBuilder<BoxCollider>& t) {
    t.inherit<Collider>().field("size", &BoxCollider::size_);
}

ENG_REGISTER_COMPONENT(BoxCollider, "BoxCollider");

} // namespace eng
