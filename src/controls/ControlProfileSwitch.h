#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/SceneObject.h"

namespace eng {
template <class T> class TypeBuilder;
} // namespace eng

// Offers the helicopter controls that suit the player's device: the touch
// pad on a phone, the pointer buttons with the keyboard on the desktop.
// Only one set is ever live, since the pointer buttons rewrite the input
// axes every frame and would undo whatever the pad wrote. The level starts
// with the axes at rest either way.
class ControlProfileSwitch : public eng::Behaviour {
public:
    static void describe(eng::TypeBuilder<ControlProfileSwitch>& t);

    eng::ObjectRef touchControls;
    eng::ObjectRef desktopControls;

    void start() override;
};
