#pragma once
#include "helicopter/HeliFlight.h"

// The flight model of the helicopter levels. The first climb input takes
// the body out of the physics world's hands (kinematic): from then on only
// this script moves it, by rates that approach the inputs smoothly, so the
// helicopter glides on after an input is let go.
class HeliPhysics : public HeliFlight {
public:
    static void describe(eng::TypeBuilder<HeliPhysics>& t);

    void fixedUpdate() override;
};
