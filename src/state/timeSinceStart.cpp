/*
 * Copies the scaled clock into one static shared by all instances; it does so in lateUpdate, so
 * code reading it during update gets the previous frame's time.
 */
#include "state/timeSinceStart.h"

#include "platform/core/Time.h"
#include "platform/core/TypeBuilder.h"

float timeSinceStart::SinceTime = 0.f;

ENG_REGISTER_COMPONENT(timeSinceStart, "timeSinceStart");

void timeSinceStart::describe(eng::TypeBuilder<timeSinceStart>& t) {
    t.field("enabled", &timeSinceStart::enabled);
}

void timeSinceStart::lateUpdate() {
    SinceTime = float(time().time);
}
