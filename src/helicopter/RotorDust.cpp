/*
 * Registers the rotor wash as "heliSmoke" and adds no behaviour.
 */
#include "helicopter/RotorDust.h"

#include "platform/core/TypeBuilder.h"

void RotorDust::describe(eng::TypeBuilder<RotorDust>& t) {
    t.inherit<RotorWash>();
}
ENG_REGISTER_COMPONENT(RotorDust, "heliSmoke");
