#pragma once
#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <vector>

namespace eng {

// Triangle mesh data on the CPU, shared by rendering and mesh colliders.
// Whoever changes the vertices at run time calls touch() so that GPU buffers
// and collision shapes are rebuilt.
struct Mesh {
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals; // empty: flat normals are computed
    std::vector<glm::vec2> uvs;     // empty: zeros
    std::vector<glm::vec4> colors;  // empty: white
    std::vector<uint32_t> indices;  // triangles a, b, c with (b - a) x (c - a) pointing outward
    uint64_t version = 1;

    void touch() { ++version; }
    void clear() {
        positions.clear();
        normals.clear();
        uvs.clear();
        colors.clear();
        indices.clear();
        touch();
    }
    bool empty() const { return indices.empty(); }
};

} // namespace eng
