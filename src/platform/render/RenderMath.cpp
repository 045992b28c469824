/*
 * Hashes bytes and meshes, numbers grid cells along a curve and tests spheres against a view. The
 * functions keep no state; hashMesh chains its arrays through fnv, and sphereVisible relies on the
 * unit normals that frustumPlanes makes.
 */
#include "platform/render/RenderMath.h"

#include "platform/render/Mesh.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/matrix.hpp>
#include <utility>

namespace eng {

namespace {

// The length goes in first, so that elements moving from one array to the next change the hash.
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

// Cells shift by 32768 and clamp to 0..65535, so those further out share the edge. Cell (0, 0)
// gives 2 * 32768 * 32768 = 2147483648.
uint64_t curveIndex(int x, int y) {
    constexpr int64_t n = 1 << 16;
    int64_t cx = std::clamp<int64_t>(int64_t(x) + n / 2, 0, n - 1),
            cy = std::clamp<int64_t>(int64_t(y) + n / 2, 0, n - 1);
    uint64_t d = 0;
    for (int64_t s = n / 2; s > 0; s /= 2) {
        int64_t rx = (cx & s) > 0, ry = (cy & s) > 0;
        d += uint64_t(s * s * ((3 * rx) ^ ry));
        if (ry == 0) {
            if (rx == 1) cx = n - 1 - cx, cy = n - 1 - cy;
            std::swap(cx, cy);
        }
    }
    return d;
}

Frustum frustumPlanes(const glm::mat4& vp) {
    glm::mat4 t = glm::transpose(vp);
    Frustum p = {t[3] + t[0], t[3] - t[0], t[3] + t[1], t[3] - t[1], t[3] + t[2], t[3] - t[2]};
    // With unit normals the plane equation gives a distance that compares directly with a radius.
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
