#pragma once
#include "controls/SpriteButton.h"

#include "platform/core/Behaviour.h"
#include "platform/input/Input.h"

namespace eng {
template <class T> class TypeBuilder;
} // namespace eng
class DriveScript;
class HudCameraScript;

// A pedal sprite of the in-level HUD, pressed and released by any of the
// fingers on the screen. The race and brake pedals differ only in what a
// press does to the truck.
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

protected:
    // What a press does to the truck after the common part of the press.
    virtual void pressed(DriveScript& truck, HudCameraScript& hud) = 0;

private:
    void press();
    void setAlpha(float alpha);
};
