#pragma once
#include "platform/render/Mesh.h"

#include <nlohmann/json_fwd.hpp>

namespace eng {

// Procedural meshes (see MeshHolder for the recipe format).
class MeshBuilder {
public:
    // An empty recipe or an unknown shape gives a unit box.
    static Mesh fromRecipe(const nlohmann::json& recipe);
    static Mesh box(glm::vec3 size, glm::vec3 center = glm::vec3(0.f));
};

} // namespace eng
