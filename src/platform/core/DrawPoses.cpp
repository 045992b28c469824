/*
 * Works out where a transform is drawn by applying the offset found on it or its nearest ancestor,
 * or its plain world pose when there is none.
 */
#include "platform/core/DrawPoses.h"

#include "platform/core/Transform.h"

namespace eng {

const glm::mat4* DrawPoses::offsetOf(const Transform& t) const {
    if (offsets_.empty()) return nullptr;
    for (const Transform* p = &t; p; p = p->parent()) {
        auto it = offsets_.find(p);
        if (it != offsets_.end()) return &it->second;
    }
    return nullptr;
}

glm::mat4 DrawPoses::drawnMatrix(const Transform& t) const {
    const glm::mat4* offset = offsetOf(t);
    // The offset is in world space, so it multiplies from the left: a body at x = 10 with an
    // offset of -0.2 along x is drawn at 9.8.
    return offset ? *offset * t.localToWorld() : t.localToWorld();
}

glm::vec3 DrawPoses::drawnPosition(const Transform& t) const {
    const glm::mat4* offset = offsetOf(t);
    return offset ? glm::vec3(*offset * glm::vec4(t.position(), 1.f)) : t.position();
}

glm::quat DrawPoses::drawnRotation(const Transform& t) const {
    const glm::mat4* offset = offsetOf(t);
    return offset ? glm::normalize(glm::quat_cast(glm::mat3(*offset)) * t.rotation()) : t.rotation();
}

} // namespace eng
