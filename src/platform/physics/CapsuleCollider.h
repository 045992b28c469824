#pragma once
#include "platform/physics/Collider.h"

namespace eng {

// A capsule; scene fields "radius" (m, 0.5), "height" (m, end to end
// including the caps, 2) and "direction" (axis: 0 x, 1 y, 2 z; 1).
class CapsuleCollider : public Collider {
public:
    float radius() const { return radius_; }
    void setRadius(float r);
    float height() const { return height_; }
    void setHeight(float h);
    int direction() const { return direction_; }
    void setDirection(int axis);

    btCollisionShape* createShape(const glm::vec3& scale) const override;
    static void describe(TypeBuilder<CapsuleCollider>& t);

private:
    float radius_ = 0.5f;
    float height_ = 2.f;
    int direction_ = 1;
};

} // namespace eng
