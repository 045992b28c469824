#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

#include <glm/vec2.hpp>

namespace eng {
class Camera;
class Device;
template <class T> class TypeBuilder;
} // namespace eng

// Keeps a HUD object at a fixed distance from the edges of an orthographic
// camera's view, so buttons stay in the corners on any screen shape. The
// object's parent is assumed centred on the camera, as the HUD's root is.
//   anchor: -1 … 1 along each half extent (-1, -1 the bottom left corner);
//   offset: world units added after anchoring.
class HudEdgeAnchor : public eng::Behaviour {
public:
    static void describe(eng::TypeBuilder<HudEdgeAnchor>& t);

    eng::Ref<eng::Camera> camera;
    glm::vec2 anchor{0.f};
    glm::vec2 offset{0.f};

    void start() override;
    void update() override;

    // Places the object now for the camera's current view.
    void place();

private:
    glm::vec2 placedFor_{0.f}; // the screen size of the last placement
    const eng::Device* device_ = nullptr;
};
