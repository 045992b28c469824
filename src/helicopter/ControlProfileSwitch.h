#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/SceneObject.h"

namespace eng {
template <class T> class TypeBuilder;
} // namespace eng

// Shows the helicopter controls that suit the player's device: the touch
// pad on a phone, the pointer buttons with the keyboard on the desktop. The
// shown set is the helicopter's one controller; the level starts with its
// input at rest either way.
class ControlProfileSwitch : public eng::Behaviour {
public:
    static void describe(eng::TypeBuilder<ControlProfileSwitch>& t);

    eng::ObjectRef touchControls;
    eng::ObjectRef desktopControls;

    void start() override;
};
