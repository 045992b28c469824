#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/SceneObject.h"

namespace eng {
template <class T> class TypeBuilder;
} // namespace eng
class LevelHud;

// The desktop host's keys for the HUD: C camera, P pause and resume (a
// gamepad's Y and Start arrive as these keys), L lights, H horn while held;
// and the gear button shows the direction the driving keys last drove. The
// mouse reaches the on-screen buttons as a finger does. In the touch profile
// it does nothing.
class DesktopHudKeys : public eng::Behaviour {
public:
    static void describe(eng::TypeBuilder<DesktopHudKeys>& t);

    eng::Ref<LevelHud> hudScript;

    void update() override;

private:
    void showKeyGear(LevelHud& hud);
};
