#pragma once
#include "platform/core/Component.h"
#include "platform/render/Drawable.h"

#include <glm/vec3.hpp>

namespace eng {
template <class T> class TypeBuilder;

// The scene's sun: a directional light shining along its object's forward
// axis, plus the ambient light of the scene. The first active light is used;
// a scene without one gets a default sun from above and behind the camera.
// Scene fields: "color", "intensity", "shadows", "shadowStrength", "ambient", "enabled".
class Light : public Component, public Drawable {
public:
    glm::vec3 color{1.f, 0.96f, 0.9f};
    float intensity = 1.f;
    bool shadows = true;
    float shadowStrength = 0.75f; // 1: shadowed surfaces get ambient light only
    glm::vec3 ambient{0.38f, 0.40f, 0.45f};
    bool enabled = true;

    void enlist(DrawList& list) override;
    Drawable* drawable() override { return this; }

    static void describe(TypeBuilder<Light>& t);
};

} // namespace eng
