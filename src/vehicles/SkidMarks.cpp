#include "vehicles/SkidMarks.h"

#include "platform/core/TypeBuilder.h"

#include "platform/physics/PhysicsWheel.h"
#include "platform/render/RenderFields.h"
#include <algorithm>
#include <cmath>

float SkidMarks::slipRatio(const eng::WheelHit& hit) const {
    // Any wheel skids when it slides along its tread slower than the ground
    // (locked under the brake); a driven rear wheel also when it spins faster.
    const float along = rearWheel ? std::abs(hit.forwardSlip) : std::max(0.f, -hit.forwardSlip);
    return std::max(currentFrictionValue / skidAt, along / spinAt);
}

void SkidMarks::describe(eng::TypeBuilder<SkidMarks>& t) {
    describeShared(t);
    t.field("rearWheel", &SkidMarks::rearWheel);
}

ENG_REGISTER_COMPONENT(SkidMarks, "SkidMarks");
