/*
 * Registers itself with Driving at start as the self-driving controller of its object, then
 * answers each fill call with its three constant field values.
 */
#include "helicopter/PatrolPilot.h"

#include "driving/Driving.h"

#include "platform/core/Runtime.h"
#include "platform/core/TypeBuilder.h"

void PatrolPilot::start() {
    runtime().service<Driving>().offer(object(), *this, ControlRole::SelfDriving);
}

void PatrolPilot::onDestroy() {
    // Driving may be gone by the time this is destroyed, so the lookup may give null.
    if (auto* driving = runtime().findService<Driving>()) driving->withdraw(this);
}

void PatrolPilot::fill(FlightInput& in) {
    in = {.climb = climb, .turn = turn, .forward = forward};
}

void PatrolPilot::describe(eng::TypeBuilder<PatrolPilot>& t) {
    t.field("climb", &PatrolPilot::climb).field("turn", &PatrolPilot::turn).field("forward", &PatrolPilot::forward);
}

ENG_REGISTER_COMPONENT(PatrolPilot, "PatrolPilot");
