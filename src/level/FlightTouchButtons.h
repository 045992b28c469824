#pragma once
#include "driving/DriverInput.h"
#include "ui/SpriteButton.h"

#include "platform/core/Behaviour.h"
#include "platform/input/Input.h"

namespace eng {
template <class T> class TypeBuilder;
} // namespace eng
class LevelHud;

// The helicopter's controller on a touch screen: climb, descend, turn,
// forward and back buttons found by name, plus the camera and pause buttons
// of that HUD. A press sets its part of the helicopter's FlightInput, a
// release clears it; hidden or paused, it asks for nothing.
class FlightTouchButtons : public eng::Behaviour, public FlightController {
public:
    static void describe(eng::TypeBuilder<FlightTouchButtons>& t);

    eng::Ref<eng::Camera> camera;
    ButtonHit hit;
    eng::Ray myRay;
    eng::Touch touch;
    eng::ObjectRef hudCameraObj;
    eng::Ref<LevelHud> hudScript;

    void fill(FlightInput& input) override;
    void start() override;
    void update() override;
    void onDestroy() override;

private:
    void pressed(const ButtonHit& h);
    void released(const ButtonHit& h);
    void zeroAxes() { axes_ = {}; }
    FlightInput axes_;
    eng::ObjectRef heli_; // the helicopter it flies
};
