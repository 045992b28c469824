#pragma once
#include "platform/physics/Collider.h"

namespace eng {

// A sphere; scene field "radius" (m, 0.5). Scaled by the largest axis of the
// object's scale.
class SphereCollider : public Collider {
public:
    float radius() const { return radius_; }
    void setRadius(float r);

    btCollisionShape* createShape(const glm::vec3& scale) const override;
    static void describe(TypeBuilder<SphereCollider>& t);

private:
    float radius_ = 0.5f;
};

} // namespace eng
