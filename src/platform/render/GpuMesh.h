#pragma once
#include "platform/render/Gl.h"
#include <cstdint>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <vector>

namespace eng {

struct Mesh;

// A mesh's buffers on the GPU with its bounding sphere (mesh space).
struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei count = 0;
    glm::vec3 center{0.f};
    float radius = 0.f;
    int users = 0;
    uint64_t hash = 0;
};

void freeGpuMesh(GpuMesh& g);
// Interleaved position, normal, uv, colour of a mesh, optionally moved into the world and
// tinted; flat normals by unsharing vertices when the mesh has none.
void appendVertices(const Mesh& m, const glm::mat4* world, glm::vec4 tint, glm::vec2 tiling, std::vector<float>& v,
                    std::vector<uint32_t>& idx);
// Fills the buffers (made on first use) and the bounds from interleaved vertices.
void uploadBuffers(GpuMesh& g, const std::vector<float>& v, const std::vector<uint32_t>& idx);
// A mesh as it is, in its own space.
void uploadMesh(GpuMesh& g, const Mesh& m);

} // namespace eng
