#pragma once
#include "vehicles/SkidEffect.h"

// Skid sound and marks of a wheel that slides sideways at `skidAt` or more.
class SidewaysSkid : public SkidEffect {
public:
    static void describe(eng::TypeBuilder<SidewaysSkid>& t);

protected:
    float slipRatio(const eng::WheelHit& hit) const override;
};
