#pragma once
#include "ui/SpriteButton.h"

#include "platform/core/Behaviour.h"
#include "platform/input/Input.h"

namespace eng {
template <class T> class TypeBuilder;
} // namespace eng
class LevelHud;

// The helicopter pad: climb, descend, turn, forward and back buttons found
// by name, plus the camera and pause buttons of that HUD. It writes the
// flight model's input axes "up", "leftright" and "frwrdrev".
class FlightTouchButtons : public eng::Behaviour {
public:
    static void describe(eng::TypeBuilder<FlightTouchButtons>& t);

    eng::Ref<eng::Camera> camera;
    ButtonHit hit;
    eng::Ray myRay;
    eng::Touch touch;
    eng::ObjectRef hudCameraObj;
    eng::Ref<LevelHud> hudScript;

    void start() override;
    void update() override;

private:
    void pressed(const ButtonHit& h);
    void released(const ButtonHit& h);
    void zeroAxes();
};
