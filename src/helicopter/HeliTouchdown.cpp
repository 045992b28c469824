/*
 * Latches a flag on a collision with anything, whatever its tag; nothing here clears it again.
 */
#include "helicopter/HeliTouchdown.h"

#include "platform/core/TypeBuilder.h"

void HeliTouchdown::describe(eng::TypeBuilder<HeliTouchdown>& t) {
    t.field("hit", &HeliTouchdown::hit);
}
ENG_REGISTER_COMPONENT(HeliTouchdown, "heli-land");

void HeliTouchdown::onCollisionEnter(const eng::Collision&) {
    hit = true;
}
