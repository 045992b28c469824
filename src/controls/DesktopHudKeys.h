#pragma once
#include "controls/SpriteButton.h"

#include "platform/core/Behaviour.h"

namespace eng {
class Camera;
template <class T> class TypeBuilder;
} // namespace eng
class HudCameraScript;

// The desktop host's way to the HUD buttons that otherwise answer only to
// fingers: a click on the camera button, or the keys C (camera) and P
// (pause and resume; a gamepad's Y and Start arrive as these keys). In the
// touch profile it does nothing, as the touch controls handle all of it.
class DesktopHudKeys : public eng::Behaviour {
public:
    static void describe(eng::TypeBuilder<DesktopHudKeys>& t);

    eng::Ref<HudCameraScript> hudScript;
    eng::ObjectRef cameraButton;

    void update() override;

private:
    ButtonHit hit_;
    eng::Ray ray_;
};
