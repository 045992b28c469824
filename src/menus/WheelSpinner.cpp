/*
 * Turns its object about the x axis once an update by the angle held under Rotatespeed.
 */
#include "menus/WheelSpinner.h"

#include "platform/core/TypeBuilder.h"
#include "platform/store/Store.h"
#include "state/GameKeys.h"

void WheelSpinner::describe(eng::TypeBuilder<WheelSpinner>&) {}
ENG_REGISTER_COMPONENT(WheelSpinner, "rotate_me");

void WheelSpinner::update() {
    transform().rotate({store().get(key::Rotatespeed), 0.f, 0.f});
}
