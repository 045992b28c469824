#pragma once
#include "controls/TouchPedal.h"

// The brake pedal: a press applies the truck's brake.
class touchBrake : public TouchPedal {
public:
    static void describe(eng::TypeBuilder<touchBrake>& t);

protected:
    void pressed(DriveScript& truck, HudCameraScript& hud) override;
};
