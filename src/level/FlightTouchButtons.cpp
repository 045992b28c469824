/*
 * Turns touches on sprite buttons into three stored axis values. update() tests each finger
 * against the buttons: a press goes to pressed(), which sets an axis or calls the HUD, and a lift
 * goes to released(), which sets that axis back to zero. Between the two nothing is rewritten, so
 * an axis holds its value in the store for as long as the button is held.
 */
#include "level/FlightTouchButtons.h"

#include "level/LevelHud.h"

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
    // Found by name at start, replacing whatever the scene assigned to these two fields.
    hudCameraObj.reset(runtime().find("Hud Camera"));
    hudScript.reset(hudCameraObj ? hudCameraObj->getComponent<LevelHud>() : nullptr);
}

void FlightTouchButtons::zeroAxes() {
    eng::Store& s = store();
    s.set(key::up, 0.f);
    s.set(key::leftright, 0.f);
    s.set(key::frwrdrev, 0.f);
}

void FlightTouchButtons::update() {
    const eng::Input& in = input();
    for (int i = 0; i < in.touchCount(); ++i) {
        touch = in.touch(i);
        bool hitNow = spriteButtonHit(camera.get(), touch.position, myRay, hit);
        if (hitNow && touch.phase == eng::TouchPhase::Began) pressed(hit);
        // A release acts on the latest hit of this pad, wherever the finger is now.
        if (touch.phase == eng::TouchPhase::Ended || touch.phase == eng::TouchPhase::Cancelled) released(hit);
    }
}

void FlightTouchButtons::pressed(const ButtonHit& h) {
    eng::Store& s = store();
    // Every matching row acts, in this order.
    if (h.isNamed("up")) {
        s.set(key::up, 0.5f);
        s.set(key::leftright, 0.f);
    }
    if (h.isNamed("Camera Button") && hudScript) hudScript->switchCameraFunction();
    if (h.isNamed("Pause Button")) {
        if (hudScript) hudScript->pauseFunction();
        // Clears the axes even without a HUD script, so a climb under way is not still set after
        // the pause.
        zeroAxes();
    }
    // A descent can only start above a metre of height.
    if (h.isNamed("down") && s.get(key::raydis) > 1.f) {
        s.set(key::up, -0.4f);
        s.set(key::leftright, 0.f);
    }
    if (h.isNamed("left")) {
        s.set(key::leftright, -0.3f);
        s.set(key::up, 0.f);
    }
    if (h.isNamed("right")) {
        s.set(key::leftright, 0.3f);
        s.set(key::up, 0.f);
    }
    if (h.isNamed("frwrd")) {
        // Forward and back clear the turn and the climb, but those buttons leave frwrdrev alone:
        // it can stay at 0.5 while a later press sets another axis.
        s.set(key::frwrdrev, 0.5f);
        s.set(key::leftright, 0.f);
        s.set(key::up, 0.f);
    }
    if (h.isNamed("rev")) {
        s.set(key::frwrdrev, -0.4f);
        s.set(key::leftright, 0.f);
        s.set(key::up, 0.f);
    }
    // A press on this component's own object stops all movement.
    if (h.is(&object())) zeroAxes();
}

void FlightTouchButtons::released(const ButtonHit& h) {
    // Before any hit there is nothing to release.
    if (!h) return;
    eng::Store& s = store();
    // Only the released button's axis returns to zero; the camera and pause buttons match no row
    // here.
    if (h.isNamed("up") || h.isNamed("down")) s.set(key::up, 0.f);
    if (h.isNamed("left") || h.isNamed("right")) s.set(key::leftright, 0.f);
    if (h.isNamed("frwrd") || h.isNamed("rev")) s.set(key::frwrdrev, 0.f);
}
