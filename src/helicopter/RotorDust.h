#pragma once
#include "helicopter/RotorWash.h"

// The dust the rotor raises off the ground.
class RotorDust : public RotorWash {
public:
    static void describe(eng::TypeBuilder<RotorDust>& t);
};
