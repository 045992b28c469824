#pragma once
#include "controls/TouchPedal.h"

// The race pedal: a press hands the HUD's gear to the truck as its
// accelerator; letting go ends the drive demand.
class touchrace : public TouchPedal {
public:
    static void describe(eng::TypeBuilder<touchrace>& t);

protected:
    void pressed(DriveScript& truck) override;
    void released(DriveScript& truck) override;
};
