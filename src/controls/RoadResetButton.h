#pragma once
#include "ui/SpriteButton.h"

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

namespace eng {
class Camera;
template <class T> class TypeBuilder;
} // namespace eng
class RoadRecovery;

// The HUD's button that sets a stuck or overturned truck back on the road
// (RoadRecovery on the truck the player drives), on the press of any
// finger or the mouse, hit through the HUD camera.
class RoadResetButton : public eng::Behaviour {
public:
    eng::Ref<eng::Camera> hudCamera;

    static void describe(eng::TypeBuilder<RoadResetButton>& t);

    void update() override;

private:
    bool hitAt(glm::vec2 at);
    RoadRecovery* recovery() const;

    ButtonHit hit_;
    eng::Ray ray_;
};
