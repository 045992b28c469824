#pragma once
#include "vehicles/SkidEffect.h"

// Skid sound and marks of a wheel that slides sideways at `skidAt` or more.
class skidSound : public SkidEffect {
public:
    static void describe(eng::TypeBuilder<skidSound>& t);

protected:
    float slipRatio(const eng::WheelHit& hit) const override;
};
