#pragma once
#include "helicopter/RotorWash.h"

// Leaves and grass blown about under the rotor.
class RotorLeaves : public RotorWash {
public:
    static void describe(eng::TypeBuilder<RotorLeaves>& t);
};
