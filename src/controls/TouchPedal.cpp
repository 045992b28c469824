/*
 * Picks the player's vehicle at the start, then turns touches into press and release calls for the
 * derived pedals. FingerHold decides when the last pressing finger has gone; the truck found at
 * the press is the one released.
 */
#include "controls/TouchPedal.h"

#include "platform/core/Runtime.h"
#include "run/LevelRun.h"
#include "vehicles/DriveScript.h"

#include "platform/core/TypeBuilder.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/store/Store.h"
#include "state/GameKeys.h"

void TouchPedal::describe(eng::TypeBuilder<TouchPedal>& t) {
    t.field("Camra", &TouchPedal::Camra)
        .field("Vehicle1", &TouchPedal::Vehicle1)
        .field("Vehicle2", &TouchPedal::Vehicle2)
        .field("Vehicle3", &TouchPedal::Vehicle3)
        .field("Vehicle4", &TouchPedal::Vehicle4)
        .field("Vehicle", &TouchPedal::Vehicle)
        .field("driveScript", &TouchPedal::driveScript);
}

void TouchPedal::start() {
    eng::ObjectRef* vehicles[] = {&Vehicle1, &Vehicle2, &Vehicle3, &Vehicle4};
    int truck = store().get(key::Truck);
    // Stored numbers count from 1, so 3 picks Vehicle3; any other number leaves Vehicle as the
    // scene set it.
    if (truck < 1 || truck > 4) return;
    eng::ObjectRef& chosen = *vehicles[truck - 1];
    if (chosen) chosen->setActive(true);
    Vehicle = chosen;
    runtime().service<LevelRun>().setPlayerVehicle(chosen.get());
}

void TouchPedal::update() {
    const eng::Input& in = input();
    for (int i = 0; i < in.touchCount(); ++i) {
        touch = in.touch(i);
        bool lifted = touch.phase == eng::TouchPhase::Ended || touch.phase == eng::TouchPhase::Cancelled;
        if (lifted) {
            // Fingers that never pressed this pedal make lift() return false.
            if (fingers_.lift(touch.fingerId)) release();
            continue;
        }
        if (touch.phase == eng::TouchPhase::Began && spriteButtonHit(Camra.get(), touch.position, myRay, hit) &&
            hit.is(&object())) {
            fingers_.press(touch.fingerId);
            // A second finger landing here runs this again, so pressed() has to bear repeated
            // calls without a release between.
            press();
        }
    }
}

void TouchPedal::setAlpha(float alpha) {
    if (auto* sprite = object().getComponent<eng::SpriteRenderer>()) sprite->color = glm::vec4(1.f, 1.f, 1.f, alpha);
}

void TouchPedal::press() {
    setAlpha(0.1f);
    driveScript.reset(Vehicle ? Vehicle->getComponent<DriveScript>() : nullptr);
    if (driveScript) pressed(*driveScript);
}

void TouchPedal::release() {
    // When release() is called with fingers still down, forgetting them keeps their later lift
    // from releasing again.
    fingers_.clear();
    setAlpha(1.f);
    // A release before any press has no truck yet: only the look changes.
    if (driveScript) released(*driveScript);
}
