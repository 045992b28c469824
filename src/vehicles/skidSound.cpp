#include "vehicles/skidSound.h"

#include "platform/core/TypeBuilder.h"
#include "platform/physics/PhysicsWheel.h"
#include "platform/render/RenderFields.h"

bool skidSound::skids(const eng::PhysicsWheel&, const eng::WheelHit&) const {
    return currentFrictionValue >= skidAt;
}

void skidSound::describe(eng::TypeBuilder<skidSound>& t) {
    describeShared(t);
}

ENG_REGISTER_COMPONENT(skidSound, "skidSound");
