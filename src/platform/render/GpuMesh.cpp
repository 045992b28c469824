/*
 * Packs CPU meshes into interleaved vertices of twelve floats and uploads them with their indices.
 * appendVertices can run several times on the same two vectors to join meshes; uploadBuffers then
 * sends the result and derives the bounds, and uploadMesh does both for a single mesh. The
 * packing, the bounds loop and the attribute offsets all rest on the same twelve-float layout and
 * must change together.
 */
#include "platform/render/GpuMesh.h"

#include "platform/render/Mesh.h"

#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

namespace eng {

void freeGpuMesh(GpuMesh& g) {
    glDeleteVertexArrays(1, &g.vao);
    glDeleteBuffers(1, &g.vbo);
    glDeleteBuffers(1, &g.ibo);
}

void appendVertices(const Mesh& m, const glm::mat4* world, glm::vec4 tint, glm::vec2 tiling, std::vector<float>& v,
                    std::vector<uint32_t>& idx) {
    // Normals are used only when there is one for each position.
    const bool flat = m.normals.size() != m.positions.size();
    // The inverse transpose keeps normals perpendicular under uneven scale: a scale of (2, 1, 1)
    // multiplies them by (0.5, 1, 1), and put makes them unit length again.
    const glm::mat3 normalMatrix = world ? glm::transpose(glm::inverse(glm::mat3(*world))) : glm::mat3(1.f);
    // Shifts this mesh's indices past the vertices already in v: 24 floats give base 2.
    const uint32_t base = uint32_t(v.size() / 12);
    const size_t count = m.positions.size();
    auto put = [&](uint32_t i, glm::vec3 n) {
        glm::vec3 p = m.positions[i];
        if (world) {
            p = glm::vec3(*world * glm::vec4(p, 1.f));
            n = glm::normalize(normalMatrix * n);
        }
        glm::vec2 uv = (i < m.uvs.size() ? m.uvs[i] : glm::vec2(0.f)) * tiling;
        glm::vec4 c = (i < m.colors.size() ? m.colors[i] : glm::vec4(1.f)) * tint;
        v.insert(v.end(), {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y, c.r, c.g, c.b, c.a});
    };
    const size_t tris = m.indices.size() / 3;
    if (!flat)
        for (uint32_t i = 0; i < count; ++i) put(i, m.normals[i]);
    for (size_t t = 0; t < tris; ++t) {
        uint32_t a = m.indices[3 * t], b = m.indices[3 * t + 1], c = m.indices[3 * t + 2];
        // A triangle with an index beyond the positions is dropped whole, which keeps the reads
        // below in range.
        if (a >= count || b >= count || c >= count) continue;
        if (!flat) {
            idx.insert(idx.end(), {base + a, base + b, base + c});
            continue;
        }
        glm::vec3 n = glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
        float len = glm::length(n);
        // A triangle without area gets an upward normal, since its length of 0 cannot be divided
        // by.
        n = len > 0.f ? n / len : glm::vec3(0, 1, 0);
        for (uint32_t k : {a, b, c}) {
            idx.push_back(uint32_t(v.size() / 12));
            put(k, n);
        }
    }
}

void uploadBuffers(GpuMesh& g, const std::vector<float>& v, const std::vector<uint32_t>& idx) {
    glm::vec3 lo(1e30f), hi(-1e30f);
    for (size_t i = 0; i < v.size(); i += 12)
        lo = glm::min(lo, glm::vec3(v[i], v[i + 1], v[i + 2])), hi = glm::max(hi, glm::vec3(v[i], v[i + 1], v[i + 2]));
    g.center = v.empty() ? glm::vec3(0.f) : (lo + hi) * 0.5f;
    // The sphere encloses the bounding box, so its radius is half the diagonal: a box of 2 x 2 x 1
    // gives 1.5.
    g.radius = v.empty() ? 0.f : glm::length(hi - lo) * 0.5f;
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        const GLsizei stride = 12 * sizeof(float);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, (void*)0);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, (void*)(3 * sizeof(float)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, (void*)(6 * sizeof(float)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, (void*)(8 * sizeof(float)));
        // Attributes 4 to 9 advance once per instance. They get no pointer here;
        // InstanceQueue::bindInstances sets it before each draw.
        for (GLuint a = 4; a <= 9; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribDivisor(a, 1);
        }
        // The vertex array remembers its index buffer, so the other branch need not bind it again.
        // It does not remember the GL_ARRAY_BUFFER binding, which glBufferData below needs.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    } else {
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    }
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(v.size() * sizeof(float)), v.data(), GL_STATIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * sizeof(uint32_t)), idx.data(), GL_STATIC_DRAW);
    glBindVertexArray(0);
    g.count = GLsizei(idx.size());
}

void uploadMesh(GpuMesh& g, const Mesh& m) {
    std::vector<float> v;
    std::vector<uint32_t> idx;
    appendVertices(m, nullptr, glm::vec4(1.f), glm::vec2(1.f), v, idx);
    uploadBuffers(g, v, idx);
}

} // namespace eng
