#pragma once
#include "vehicles/SkidEffect.h"

// Skid sound and marks of a wheel that slides sideways at `skidAt` or more,
// or along its tread at `spinAt` or more: locked under the brake, or, on a
// driven rear wheel, spinning under throttle. A wheel that rolls with the
// road, as in a straight start, never skids.
class SkidMarks : public SkidEffect {
public:
    bool rearWheel = false;

    static void describe(eng::TypeBuilder<SkidMarks>& t);

protected:
    float slipRatio(const eng::WheelHit& hit) const override;
};
