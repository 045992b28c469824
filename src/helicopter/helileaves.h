#pragma once
#include "helicopter/RotorWash.h"

// Leaves and grass blown about under the rotor.
class helileaves : public RotorWash {
public:
    static void describe(eng::TypeBuilder<helileaves>& t);
};
