#pragma once
#include "platform/render/Mesh.h"

#include <nlohmann/json_fwd.hpp>

namespace eng {

struct HeightGrid;

// Procedural meshes (see MeshHolder for the recipe format). Every shape has
// smooth or flat normals as suits it and counter-clockwise triangles seen
// from outside.
class MeshBuilder {
public:
    // An empty recipe or an unknown shape gives a unit box; bad numbers fall back to defaults.
    static Mesh fromRecipe(const nlohmann::json& recipe);
    // Each face a grid of divisions × divisions quads (more vertices for a body that dents).
    static Mesh box(glm::vec3 size, glm::vec3 center = glm::vec3(0.f), int divisions = 1);
    static Mesh sphere(float radius, int segments = 12, glm::vec3 center = glm::vec3(0.f));
    // axis: 0 x, 1 y, 2 z.
    static Mesh cylinder(float radius, float height, int axis = 1, int segments = 12,
                         glm::vec3 center = glm::vec3(0.f));
    // A wheel on the x axis: a dark tread with a lighter hub on both faces.
    static Mesh wheel(float radius, float width, int segments = 14, glm::vec3 center = glm::vec3(0.f));
    // In the x-z plane facing up.
    static Mesh plane(glm::vec2 size, glm::vec3 center = glm::vec3(0.f));
    // A wedge on an x by z footprint rising to height y at its +z end.
    static Mesh ramp(glm::vec3 size, glm::vec3 center = glm::vec3(0.f));
    // A flat strip of the given width following the points, facing up.
    static Mesh road(const std::vector<glm::vec3>& points, float width, glm::vec3 center = glm::vec3(0.f));
    // Ground with height (see HeightGrid), split into triangles as its collider is.
    static Mesh heightfield(const HeightGrid& grid, glm::vec3 center = glm::vec3(0.f));

    static void setColor(Mesh& m, glm::vec4 color);
};

} // namespace eng
