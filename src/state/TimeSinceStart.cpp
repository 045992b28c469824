/*
 * Copies the frame clock into one static value, so code that runs before lateUpdate() reads the
 * previous frame's time.
 */
#include "state/TimeSinceStart.h"

#include "platform/core/Time.h"
#include "platform/core/TypeBuilder.h"

float TimeSinceStart::SinceTime = 0.f;

ENG_REGISTER_COMPONENT(TimeSinceStart, "timeSinceStart");

void TimeSinceStart::describe(eng::TypeBuilder<TimeSinceStart>& t) {
    t.field("enabled", &TimeSinceStart::enabled);
}

void TimeSinceStart::lateUpdate() {
    SinceTime = float(time().time);
}
