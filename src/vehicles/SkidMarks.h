#pragma once
#include "vehicles/SkidEffect.h"

// Skid sound and marks of a wheel that slides sideways at `skidAt` or more,
// or, on a rear wheel, burns out: turns slower than 300 rpm on the ground
// while the "Vertical" axis asks for throttle.
class SkidMarks : public SkidEffect {
public:
    static constexpr float kBurnoutRpm = 300.f;

    bool rearWheel = false;

    static void describe(eng::TypeBuilder<SkidMarks>& t);

protected:
    bool skids(const eng::PhysicsWheel& wheel, const eng::WheelHit& hit) const override;
};
