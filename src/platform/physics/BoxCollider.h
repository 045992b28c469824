#pragma once
#include "platform/physics/Collider.h"

namespace eng {

// A box; scene field "size" (full edge lengths, m, default 1 × 1 × 1).
class BoxCollider : public Collider {
public:
    const glm::vec3& size() const { return size_; }
    void setSize(const glm::vec3& s);

    btCollisionShape* createShape(const glm::vec3& scale) const override;
    static void describe(TypeBuilder<BoxCollider>& t);

private:
    glm::vec3 size_{1.f};
};

} // namespace eng
