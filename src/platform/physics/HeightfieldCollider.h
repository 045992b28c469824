#pragma once
#include "platform/physics/Collider.h"

namespace eng {

// Ground with height: the heightfield recipe of the MeshHolder on the same
// object (see HeightGrid), so that what is drawn is what the wheels meet.
// A static collider; without a whole grid it has no shape.
class HeightfieldCollider : public Collider {
public:
    btCollisionShape* createShape(const glm::vec3& scale) const override;
    static void describe(TypeBuilder<HeightfieldCollider>& t);
};

} // namespace eng
