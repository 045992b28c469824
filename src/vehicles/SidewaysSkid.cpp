/*
 * Rates a wheel by sideways slip alone, which the base update() stores just before asking: 3
 * against 1.5 gives 2.
 */
#include "vehicles/SidewaysSkid.h"

#include "platform/core/TypeBuilder.h"
#include "platform/physics/PhysicsWheel.h"
#include "platform/render/RenderFields.h"

float SidewaysSkid::slipRatio(const eng::WheelHit&) const {
    return currentFrictionValue / skidAt;
}

void SidewaysSkid::describe(eng::TypeBuilder<SidewaysSkid>& t) {
    describeShared(t);
}

ENG_REGISTER_COMPONENT(SidewaysSkid, "skidSound");
