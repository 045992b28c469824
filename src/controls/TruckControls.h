#pragma once
#include "driving/DriverInput.h"
#include "ui/FingerHold.h"
#include "ui/SpriteButton.h"

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

namespace eng {
class Camera;
class Input;
template <class T> class TypeBuilder;
} // namespace eng
class DriveScript;
class SteeringWheel;

// The player's controller of the truck: the on-screen pedals, gear, horn and
// light buttons (each held by the fingers that pressed it), the steering
// wheel's gesture, the keys (arrows or WASD, Space, H, L) and a gamepad's
// stick and triggers, folded into the truck's one DriverInput in the
// frame's controls phase. The mouse is a finger on the buttons and the wheel.
//
// For a new player on a touch screen the gear follows the pedals: GAS in
// neutral selects forward, and BRAKE alone held at a standstill selects reverse.
class TruckControls : public eng::Behaviour, public DriverController {
public:
    static void describe(eng::TypeBuilder<TruckControls>& t);
    eng::Ref<eng::Camera> camera; // the HUD camera the buttons are seen through
    eng::ObjectRef raceButton, brakeButton, gearButton, hornButton, lightButton;
    eng::Ref<SteeringWheel> wheel;

    // Holding BRAKE this long at a standstill selects reverse.
    static constexpr float kReverseHold = 0.5f; // s
    static constexpr float kStandstill = 1.f;   // km/h

    // Sets the gear as the gear button would: 1, 0 or -1.
    void setGear(int gear) { gear_ = gear; }
    int gear() const { return gear_; }
    // Whether a finger holds the race or brake pedal down.
    bool racePressed() const { return race_.held(); }
    bool brakePressed() const { return brake_.held(); }

    // The HUD's horn and light verbs: a held horn, and the lights switched.
    void holdHorn(bool on) { hornHeld_ = on; }
    void toggleLights() { lights_ = !lights_; }

    void fill(DriverInput& input) override;
    void start() override;
    void onDestroy() override;

private:
    void buttons(const eng::Input& in);
    void pressed(const ButtonHit& h, int finger);
    void lifted(const ButtonHit& h, int finger, bool overIt);
    void followPedals(float dt);
    float steering(const eng::Input& in, float dt);
    bool paused() const;

    eng::Ref<DriveScript> truck_;
    FingerHold race_, brake_, horn_;
    ButtonHit hit_;
    eng::Ray ray_;
    int gear_ = 0;
    bool lights_ = false;
    bool hornHeld_ = false;
    bool desktop_ = false;    // the keys drive
    bool touch_ = false;      // the gear follows the pedals
    float brakeAtRest_ = 0.f; // seconds BRAKE has been held at a standstill
};
