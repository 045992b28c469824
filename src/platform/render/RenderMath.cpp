#include "platform/render/RenderMath.h"

#include "platform/render/Mesh.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

namespace eng {

namespace {

template <class V> uint64_t hashVector(uint64_t h, const std::vector<V>& v) {
    size_t n = v.size();
    h = fnv(h, &n, sizeof n);
    return v.empty() ? h : fnv(h, v.data(), v.size() * sizeof(V));
}

} // namespace

uint64_t fnv(uint64_t h, const void* data, size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

uint64_t hashMesh(const Mesh& m) {
    uint64_t h = kHashSeed;
    h = hashVector(h, m.positions);
    h = hashVector(h, m.normals);
    h = hashVector(h, m.uvs);
    h = hashVector(h, m.colors);
    return hashVector(h, m.indices);
}

Frustum frustumPlanes(const glm::mat4& vp) {
    glm::mat4 t = glm::transpose(vp);
    Frustum p = {t[3] + t[0], t[3] - t[0], t[3] + t[1], t[3] - t[1], t[3] + t[2], t[3] - t[2]};
    for (auto& q : p) q /= glm::length(glm::vec3(q));
    return p;
}

bool sphereVisible(const Frustum& planes, glm::vec3 c, float r) {
    for (const auto& p : planes)
        if (glm::dot(glm::vec3(p), c) + p.w < -r) return false;
    return true;
}

float maxScale(const glm::mat4& m) {
    return std::sqrt(std::max({glm::dot(glm::vec3(m[0]), glm::vec3(m[0])), glm::dot(glm::vec3(m[1]), glm::vec3(m[1])),
                               glm::dot(glm::vec3(m[2]), glm::vec3(m[2]))}));
}

} // namespace eng
