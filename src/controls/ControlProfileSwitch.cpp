#include "controls/ControlProfileSwitch.h"

#include "helicopter/FlightPad.h"

#include "platform/core/TypeBuilder.h"
#include "platform/input/Input.h"
#include "platform/store/Store.h"

void ControlProfileSwitch::describe(eng::TypeBuilder<ControlProfileSwitch>& t) {
    t.field("touchControls", &ControlProfileSwitch::touchControls)
        .field("desktopControls", &ControlProfileSwitch::desktopControls);
}
ENG_REGISTER_COMPONENT(ControlProfileSwitch, "ControlProfileSwitch");

void ControlProfileSwitch::start() {
    bool touch = input().profile() == eng::InputProfile::Touch;
    if (touchControls) touchControls->setActive(touch);
    if (desktopControls) desktopControls->setActive(!touch);
    // The pad leaves the axes as the last run left them; the pointer buttons clear them as they start.
    if (touch) FlightPad::clearFlightInput(store());
}
