#pragma once
#include "platform/core/Behaviour.h"

namespace eng {
template <class T> class TypeBuilder;
} // namespace eng

// A jolt the player feels (the device's vibration) when the truck comes
// down hard: its wheels touch ground again after it flew clear of it, while
// it falls faster than `speed` (m/s).
class HardLanding : public eng::Behaviour {
public:
    float speed = 4.f;
    float airborne = 0.15f; // seconds all wheels must have been off the ground

    int landings() const { return landings_; }

    void fixedUpdate() override;

    static void describe(eng::TypeBuilder<HardLanding>& t);

private:
    float inAir_ = 0.f;
    float falling_ = 0.f; // the fastest fall of this flight, m/s
    int landings_ = 0;
};
