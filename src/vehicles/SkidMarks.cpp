#include "vehicles/SkidMarks.h"

#include "platform/core/TypeBuilder.h"
#include "platform/input/Input.h"
#include "platform/physics/PhysicsWheel.h"
#include "platform/render/RenderFields.h"

bool SkidMarks::skids(const eng::PhysicsWheel& wheel, const eng::WheelHit& hit) const {
    const bool burnout =
        wheel.rpm() < kBurnoutRpm && input().axis("Vertical") > 0.f && rearWheel && hit.collider != nullptr;
    return currentFrictionValue >= skidAt || burnout;
}

void SkidMarks::describe(eng::TypeBuilder<SkidMarks>& t) {
    describeShared(t);
    t.field("rearWheel", &SkidMarks::rearWheel);
}

ENG_REGISTER_COMPONENT(SkidMarks, "SkidMarks");
