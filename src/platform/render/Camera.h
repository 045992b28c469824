#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/Ray.h"
#include "platform/render/Drawable.h"

#include <cstdint>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace eng {
template <class T> class TypeBuilder;

enum class ClearFlags { Color, DepthOnly, Nothing };

// A view into the world. Cameras draw in order of depth (lowest first) into
// their viewport; objects whose layer is not in the culling mask are skipped.
// Screen points are pixels with the origin at the bottom left of the screen
// (the Device's screen size); the view is left-handed: the camera looks along
// its +z with +x to the right of the screen and +y up.
class Camera : public Behaviour, public Drawable {
public:
    bool orthographic = false;
    float fieldOfView = 60.f;     // vertical, degrees
    float orthographicSize = 5.f; // half the viewport height in world units
    float nearClip = 0.3f;
    float farClip = 1000.f;
    float depth = 0.f;
    ClearFlags clearFlags = ClearFlags::Color;
    glm::vec4 backgroundColor{0.19f, 0.30f, 0.47f, 1.f};
    uint32_t cullingMask = 0xffffffffu; // bit n: layer n is drawn
    glm::vec4 rect{0.f, 0.f, 1.f, 1.f}; // viewport: x, y, width, height as fractions of the screen

    void enlist(DrawList& list) override;
    Drawable* drawable() override { return this; }

    // Scene fields: "orthographic", "fieldOfView", "orthographicSize", "near",
    // "far", "depth", "clearFlags" ("color" | "depth" | "nothing"),
    // "backgroundColor", "cullingMask" (a number or a list of layer names),
    // "rect", "enabled".
    static void describe(TypeBuilder<Camera>& t);

    // The screen size in pixels the camera maps to (the Device's).
    glm::vec2 screenSize() const;
    // The viewport in pixels: x, y (bottom left), width, height.
    glm::vec4 pixelRect() const;
    float aspect() const;

    glm::mat4 viewMatrix() const;
    glm::mat4 projectionMatrix() const;
    glm::mat4 viewProjection() const { return projectionMatrix() * viewMatrix(); }

    // A ray from the near plane through a screen point (pixels, origin bottom left).
    Ray screenPointToRay(glm::vec2 pixelsBottomLeft) const;
    // x, y: pixels from the bottom left; z: distance in front of the camera along its forward axis.
    glm::vec3 worldToScreenPoint(glm::vec3 world) const;
    // The inverse: a screen point (x, y pixels) at z world units in front of the camera.
    glm::vec3 screenToWorldPoint(glm::vec3 screen) const;

    bool seesLayer(int layer) const { return layer >= 0 && layer < 32 && (cullingMask >> layer) & 1u; }

    // The scene's main camera: the first active, enabled camera tagged
    // "MainCamera", else the first active, enabled camera; nullptr without one.
    static Camera* main(const Runtime& runtime);
};

} // namespace eng
