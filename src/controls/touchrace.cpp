#include "controls/touchrace.h"

#include "vehicles/DriveScript.h"

#include "platform/core/TypeBuilder.h"

void touchrace::describe(eng::TypeBuilder<touchrace>& t) {
    t.inherit<TouchPedal>();
}
ENG_REGISTER_COMPONENT(touchrace, "touchrace");

void touchrace::pressed(DriveScript& truck) {
    // The gear is taken once per press; a gear change counts from the next press.
    truck.accelerator = truck.gear;
    truck.raceOn = true;
}

void touchrace::released(DriveScript& truck) {
    truck.accelerator = 0.f;
    truck.raceOn = false;
}
