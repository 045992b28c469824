#pragma once
#include "controls/FingerHold.h"
#include "controls/SpriteButton.h"

#include "platform/core/Behaviour.h"
#include "platform/input/Input.h"

namespace eng {
template <class T> class TypeBuilder;
} // namespace eng
class DriveScript;

// A pedal sprite of the in-level HUD, pressed by any of the fingers on the
// screen and released by the lifting of the finger that pressed it,
// wherever that finger is by then; other fingers leave it alone. The race
// and brake pedals differ in what a press and a release do to the truck.
class TouchPedal : public eng::Behaviour {
public:
    static void describe(eng::TypeBuilder<TouchPedal>& t);

    eng::Ref<eng::Camera> Camra;
    ButtonHit hit;
    eng::Ray myRay;
    eng::Touch touch;
    eng::ObjectRef Vehicle1, Vehicle2, Vehicle3, Vehicle4;
    eng::ObjectRef Vehicle;
    eng::Ref<DriveScript> driveScript;

    void start() override;
    void update() override;
    // Lets go of the truck and shows the pedal unpressed.
    void release();
    bool held() const { return fingers_.held(); }

protected:
    // What a press does to the truck after the common part of the press.
    virtual void pressed(DriveScript& truck) = 0;
    // What letting go does: only this pedal's own effect ends.
    virtual void released(DriveScript& truck) = 0;

private:
    void press();
    void setAlpha(float alpha);

    FingerHold fingers_;
};
