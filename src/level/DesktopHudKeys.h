#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/SceneObject.h"

namespace eng {
template <class T> class TypeBuilder;
} // namespace eng
class LevelHud;

// The desktop host's keys for the HUD: C camera, V the outside camera, P
// pause and resume (a gamepad's Y and Start arrive as these keys). The keys
// that drive, the horn and the lights are the truck's controls'. In the
// touch profile it does nothing.
class DesktopHudKeys : public eng::Behaviour {
public:
    static void describe(eng::TypeBuilder<DesktopHudKeys>& t);

    eng::Ref<LevelHud> hudScript;

    void update() override;
};
