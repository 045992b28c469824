#pragma once
#include "helicopter/RotorWash.h"

// The dust the rotor raises off the ground.
class heliSmoke : public RotorWash {
public:
    static void describe(eng::TypeBuilder<heliSmoke>& t);
};
