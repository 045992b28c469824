#pragma once
// Conversions between glm and Bullet values; used inside the physics folder only.
#include <LinearMath/btQuaternion.h>
#include <LinearMath/btTransform.h>
#include <LinearMath/btVector3.h>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace eng::bt {

inline btVector3 vec(const glm::vec3& v) {
    return {v.x, v.y, v.z};
}
inline glm::vec3 vec(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion quat(const glm::quat& q) {
    return {q.x, q.y, q.z, q.w};
}
inline glm::quat quat(const btQuaternion& q) {
    return glm::quat(q.w(), q.x(), q.y(), q.z());
}
inline btTransform pose(const glm::vec3& p, const glm::quat& q) {
    return btTransform(quat(q), vec(p));
}

} // namespace eng::bt
