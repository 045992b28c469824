#pragma once
#include "platform/core/Component.h"
#include "platform/render/Drawable.h"

#include <glm/vec3.hpp>
#include <string>

namespace eng {
template <class T> class TypeBuilder;

// A light. The scene's sun ("kind": "sun", the default) shines along its
// object's forward axis and brings the ambient light of the scene; the first
// active one is used, and a scene without one gets a default sun from above
// and behind the camera. A "point" light shines all round its object, a
// "spot" light in a cone along its forward axis; both fade to nothing at
// their range and cast no shadows. The renderer lights each camera's view
// with the few of them nearest it that it can see.
// Scene fields: "kind", "color", "intensity", "shadows", "shadowStrength",
// "ambient", "range" (metres), "spotAngle" (degrees across the cone), "enabled".
class Light : public Component, public Drawable {
public:
    std::string kind = "sun"; // "sun", "point" or "spot"
    glm::vec3 color{1.f, 0.96f, 0.9f};
    float intensity = 1.f;
    bool shadows = true;
    float shadowStrength = 0.75f; // 1: shadowed surfaces get ambient light only
    glm::vec3 ambient{0.38f, 0.40f, 0.45f};
    float range = 10.f;
    float spotAngle = 60.f;
    bool enabled = true;

    bool isSun() const { return kind != "point" && kind != "spot"; }

    void enlist(DrawList& list) override;
    Drawable* drawable() override { return this; }

    static void describe(TypeBuilder<Light>& t);
};

} // namespace eng
