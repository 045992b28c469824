#pragma once
#include "controls/TouchPedal.h"

// The brake pedal: a press applies the truck's brake, letting go releases
// it, and a race pedal still held drives on.
class touchBrake : public TouchPedal {
public:
    static void describe(eng::TypeBuilder<touchBrake>& t);

protected:
    void pressed(DriveScript& truck) override;
    void released(DriveScript& truck) override;
};
