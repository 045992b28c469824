/*
 * Passes the press and release found by TouchPedal on to the truck's brake, leaving its
 * accelerator fields alone.
 */
#include "controls/touchBrake.h"

#include "vehicles/DriveScript.h"

#include "platform/core/TypeBuilder.h"

void touchBrake::describe(eng::TypeBuilder<touchBrake>& t) {
    t.inherit<TouchPedal>();
}
ENG_REGISTER_COMPONENT(touchBrake, "touchBrake");

void touchBrake::pressed(DriveScript& truck) {
    truck.applyBreak();
}

void touchBrake::released(DriveScript& truck) {
    truck.releaseBreak();
}
