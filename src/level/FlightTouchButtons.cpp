#include "level/FlightTouchButtons.h"

#include "driving/Driving.h"
#include "helicopter/AltitudeSensor.h"
#include "helicopter/HeliFlight.h"
#include "level/LevelHud.h"
#include "run/LevelRun.h"

#include "platform/core/Runtime.h"
#include "platform/core/TypeBuilder.h"
#include "platform/render/Camera.h"
#include "platform/store/Store.h"
#include "state/GameKeys.h"

void FlightTouchButtons::describe(eng::TypeBuilder<FlightTouchButtons>& t) {
    t.field("Camra", &FlightTouchButtons::camera)
        .field("hudCameraObj", &FlightTouchButtons::hudCameraObj)
        .field("hudScript", &FlightTouchButtons::hudScript);
}
ENG_REGISTER_COMPONENT(FlightTouchButtons, "touchButton");

void FlightTouchButtons::start() {
    hudCameraObj.reset(runtime().find("Hud Camera"));
    hudScript.reset(hudCameraObj ? hudCameraObj->getComponent<LevelHud>() : nullptr);
    // The pointer buttons fly on the desktop; this pad on a touch screen.
    heli_.reset(HeliFlight::find(runtime()));
    if (heli_ && input().profile() == eng::InputProfile::Touch)
        runtime().service<Driving>().offer(*heli_, *this, ControlRole::Player);
}

void FlightTouchButtons::onDestroy() {
    if (auto* driving = runtime().findService<Driving>()) driving->withdraw(this);
}

// The HUD's own buttons on this pad work in every level, flown or driven.
void FlightTouchButtons::update() {
    const eng::Input& in = input();
    ButtonHit h;
    eng::Ray ray;
    for (const eng::Touch& t : in.touches()) {
        if (t.phase != eng::TouchPhase::Began || !spriteButtonHit(camera.get(), t.position, ray, h)) continue;
        if (h.isNamed("Camera Button") && hudScript) hudScript->switchCameraFunction();
        if (h.isNamed("Pause Button") && hudScript) hudScript->pauseFunction();
    }
}

void FlightTouchButtons::fill(FlightInput& out) {
    const eng::Input& in = input();
    for (int i = 0; i < in.touchCount(); ++i) {
        touch = in.touch(i);
        bool hitNow = spriteButtonHit(camera.get(), touch.position, myRay, hit);
        if (hitNow && touch.phase == eng::TouchPhase::Began) pressed(hit);
        // A release acts on the latest hit of this pad, wherever the finger is now.
        if (touch.phase == eng::TouchPhase::Ended || touch.phase == eng::TouchPhase::Cancelled) released(hit);
    }
    if (!object().activeInHierarchy() || runtime().service<LevelRun>().halted(Halt::Menu)) zeroAxes();
    out = axes_;
}

void FlightTouchButtons::pressed(const ButtonHit& h) {
    FlightInput& a = axes_;
    // Every matching row acts, in this order.
    if (h.isNamed("up")) a.climb = 0.5f, a.turn = 0.f;
    if (h.isNamed("Pause Button")) zeroAxes();
    // A descent can only start above a metre of height.
    const AltitudeSensor* sensor = heli_ ? AltitudeSensor::of(*heli_) : nullptr;
    if (h.isNamed("down") && sensor && sensor->height > 1.f) a.climb = -0.4f, a.turn = 0.f;
    if (h.isNamed("left")) a.turn = -0.3f, a.climb = 0.f;
    if (h.isNamed("right")) a.turn = 0.3f, a.climb = 0.f;
    if (h.isNamed("frwrd")) a = {.climb = 0.f, .turn = 0.f, .forward = 0.5f};
    if (h.isNamed("rev")) a = {.climb = 0.f, .turn = 0.f, .forward = -0.4f};
    if (h.is(&object())) zeroAxes();
}

void FlightTouchButtons::released(const ButtonHit& h) {
    // Before any hit there is nothing to release.
    if (!h) return;
    if (h.isNamed("up") || h.isNamed("down")) axes_.climb = 0.f;
    if (h.isNamed("left") || h.isNamed("right")) axes_.turn = 0.f;
    if (h.isNamed("frwrd") || h.isNamed("rev")) axes_.forward = 0.f;
}
