/*
 * Rates a slide as the current friction value over `skidAt`, so the ratio reaches 1 exactly at the
 * threshold.
 */
#include "vehicles/skidSound.h"

#include "platform/core/TypeBuilder.h"
#include "platform/physics/PhysicsWheel.h"
#include "platform/render/RenderFields.h"

float skidSound::slipRatio(const eng::WheelHit&) const {
    return currentFrictionValue / skidAt;
}

void skidSound::describe(eng::TypeBuilder<skidSound>& t) {
    describeShared(t);
}

ENG_REGISTER_COMPONENT(skidSound, "skidSound");
