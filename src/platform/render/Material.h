#pragma once
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <string>

namespace eng {

// How a surface looks. Scenes write it as
//   "material": {"color": [r, g, b, a], "texture": "Textures/Road", "transparent": false,
//                "unlit": false, "tiling": [u, v]}
// A texture is a resource path (a PNG under an asset folder, without ".png").
struct Material {
    glm::vec4 color{1.f};
    std::string texture;
    bool transparent = false; // alpha-blended, drawn after opaque geometry, casts no shadow
    bool unlit = false;       // ignores the sun and ambient light
    glm::vec2 tiling{1.f, 1.f};
};

} // namespace eng
