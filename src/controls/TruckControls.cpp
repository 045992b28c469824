#include "controls/TruckControls.h"

#include "controls/SteeringWheel.h"
#include "driving/Driving.h"
#include "run/LevelRun.h"
#include "state/GameKeys.h"
#include "vehicles/DriveScript.h"

#include "platform/core/Runtime.h"
#include "platform/core/TypeBuilder.h"
#include "platform/device/Device.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/store/Store.h"

#include <algorithm>
#include <cmath>

void TruckControls::describe(eng::TypeBuilder<TruckControls>& t) {
    t.field("camera", &TruckControls::camera)
        .field("raceButton", &TruckControls::raceButton)
        .field("brakeButton", &TruckControls::brakeButton)
        .field("gearButton", &TruckControls::gearButton)
        .field("hornButton", &TruckControls::hornButton)
        .field("lightButton", &TruckControls::lightButton)
        .field("wheel", &TruckControls::wheel);
}
ENG_REGISTER_COMPONENT(TruckControls, "TruckControls");

void TruckControls::start() {
    eng::SceneObject* vehicle = runtime().service<LevelRun>().playerVehicle();
    truck_.reset(vehicle ? vehicle->getComponent<DriveScript>() : nullptr);
    if (vehicle) runtime().service<Driving>().offer(*vehicle, *this, ControlRole::Player);
}

void TruckControls::onDestroy() {
    if (auto* driving = runtime().findService<Driving>()) driving->withdraw(this);
}

bool TruckControls::paused() const {
    return runtime().service<LevelRun>().halted(Halt::Menu);
}

void TruckControls::fill(DriverInput& out) {
    const eng::Input& in = input();
    const float dt = time().unscaledDeltaTime;
    // The keys drive on the desktop host; the gear follows the pedals for a
    // player of the touch profile.
    desktop_ = device().platformCode() == eng::platform::DesktopHost || in.profile() == eng::InputProfile::DesktopHost;
    touch_ = in.profile() == eng::InputProfile::Touch;
    buttons(in);
    followPedals(dt);

    // On the desktop the keys (and a pad's stick and triggers) drive while
    // they are used, in the way they point, and leave the gear there;
    // otherwise the pedals drive in the selected gear.
    const float vertical = desktop_ ? in.axis("Vertical") : 0.f;
    const float pointed = desktop_ ? in.axisRaw("Vertical") : 0.f;
    if (pointed != 0.f) gear_ = pointed > 0.f ? 1 : -1;
    out.gear = vertical != 0.f ? (vertical > 0.f ? 1 : -1) : gear_;
    out.throttle = vertical != 0.f ? std::abs(vertical) : race_.held() ? 1.f : 0.f;
    // Two sources, one brake: a pedal held down stays down whatever the keys do.
    out.brake = brake_.held() || (desktop_ && in.key(eng::keys::Space));
    out.steer = steering(in, dt);
    if (desktop_ && in.keyDown(eng::keys::L) && !paused()) lights_ = !lights_;
    out.lights = lights_;
    // The horn only while the truck is in the player's hands and the game runs.
    const bool hornKey = desktop_ && in.key(eng::keys::H);
    out.horn = (horn_.held() || hornHeld_ || hornKey) && !paused() && store().get(key::hornStart) == 1;
}

void TruckControls::buttons(const eng::Input& in) {
    for (const eng::Touch& t : in.touches()) {
        const bool onButton = spriteButtonHit(camera.get(), t.position, ray_, hit_);
        if (t.phase == eng::TouchPhase::Began && onButton) pressed(hit_, t.fingerId);
        if (t.phase == eng::TouchPhase::Ended || t.phase == eng::TouchPhase::Cancelled)
            lifted(onButton ? hit_ : ButtonHit{}, t.fingerId, t.phase == eng::TouchPhase::Ended && onButton);
    }
}

void TruckControls::pressed(const ButtonHit& h, int finger) {
    if (h.is(raceButton)) {
        race_.press(finger);
        if (touch_ && gear_ == 0) gear_ = 1;
    }
    if (h.is(brakeButton)) brake_.press(finger);
    if (h.is(hornButton)) horn_.press(finger);
}

void TruckControls::lifted(const ButtonHit& h, int finger, bool overIt) {
    // Neutral, forward, reverse, neutral.
    if (overIt && h.is(gearButton)) gear_ = gear_ == 0 ? 1 : gear_ == 1 ? -1 : 0;
    if (overIt && h.is(lightButton) && !runtime().service<LevelRun>().halted()) lights_ = !lights_;
    // Seen even while the pause hides the pedals, so that a pedal let go of
    // during the pause does not drive on after it.
    race_.lift(finger);
    brake_.lift(finger);
    horn_.lift(finger);
}

void TruckControls::followPedals(float dt) {
    const bool atRest = truck_ && std::abs(truck_->speedKmh) < kStandstill;
    brakeAtRest_ = touch_ && brake_.held() && !race_.held() && atRest ? brakeAtRest_ + dt : 0.f;
    if (brakeAtRest_ >= kReverseHold) gear_ = -1;
}

float TruckControls::steering(const eng::Input& in, float dt) {
    if (!truck_) return 0.f;
    float byWheel = 0.f;
    if (wheel) {
        wheel->turn(in, dt, truck_->maxSteer * truck_->divider);
        byWheel = wheel->total / truck_->divider;
    }
    if (store().get(key::TiltSteering) != 1) return byWheel;
    // A tilted phone steers; a thumb on the wheel still wins where it turns further.
    const float byTilt = std::clamp(store().get(key::tiltSteer), -1.f, 1.f) * truck_->maxSteer;
    return std::abs(byTilt) > std::abs(byWheel) ? byTilt : byWheel;
}
