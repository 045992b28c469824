#include "platform/render/MeshBuilder.h"

#include <cmath>
#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>

namespace eng {

Mesh MeshBuilder::box(glm::vec3 size, glm::vec3 c) {
    Mesh m;
    glm::vec3 h = size * 0.5f;
    const glm::vec3 n[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const glm::vec3& nn : n) {
        // Two axes spanning the face, chosen so the winding faces outward.
        glm::vec3 u = std::abs(nn.y) > 0.5f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
        glm::vec3 v = glm::cross(nn, u);
        uint32_t base = uint32_t(m.positions.size());
        for (int k = 0; k < 4; ++k) {
            float su = (k == 1 || k == 2) ? 1.f : -1.f;
            float sv = (k >= 2) ? 1.f : -1.f;
            m.positions.push_back(c + (nn + u * su + v * sv) * h);
            m.normals.push_back(nn);
            m.uvs.push_back({su * 0.5f + 0.5f, sv * 0.5f + 0.5f});
        }
        m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    return m;
}

Mesh MeshBuilder::fromRecipe(const nlohmann::json& r) {
    glm::vec3 size(1.f), center(0.f);
    if (r.is_object() && r.contains("size") && r["size"].is_array() && r["size"].size() == 3)
        size = {r["size"][0].get<float>(), r["size"][1].get<float>(), r["size"][2].get<float>()};
    if (r.is_object() && r.contains("center") && r["center"].is_array() && r["center"].size() == 3)
        center = {r["center"][0].get<float>(), r["center"][1].get<float>(), r["center"][2].get<float>()};
    return box(size, center);
}

} // namespace eng
