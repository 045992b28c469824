#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <vector>

namespace eng {

struct Mesh;

constexpr uint64_t kHashSeed = 14695981039346656037ull;

// FNV-1a over raw bytes: keys of meshes, batches and shadow maps.
uint64_t fnv(uint64_t h, const void* data, size_t n);
uint64_t hashMesh(const Mesh& m);

// A run of indices of an index buffer.
struct IndexRange {
    uint32_t first = 0, count = 0;
};
// The position of a grid cell along a Hilbert curve: cells near on the curve are near in space.
uint64_t curveIndex(int x, int y);

using Frustum = std::array<glm::vec4, 6>;
// Frustum planes (ax + by + cz + d >= 0 inside) of a view-projection matrix.
Frustum frustumPlanes(const glm::mat4& vp);
bool sphereVisible(const Frustum& planes, glm::vec3 c, float r);
// The largest scale of a transform's axes: what a bounding sphere's radius grows by.
float maxScale(const glm::mat4& m);

} // namespace eng
