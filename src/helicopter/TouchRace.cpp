/*
 * Turns held buttons and keys into the flight axes in the store. The pointer handlers and readKeys
 * share one flag per direction, and writeAxes turns the flags into axis values. Each update writes
 * the axes before it reads the keys, so a key change shows in the axes one frame later. A separate
 * path picks the current vehicle by a number counted from 1 and looks up its DriveScript.
 */
#include "helicopter/TouchRace.h"

#include "state/GameKeys.h"
#include "vehicles/DriveScript.h"

#include "platform/core/Log.h"
#include "platform/core/TypeBuilder.h"
#include "platform/input/Input.h"
#include "platform/store/Store.h"

#include <charconv>

void TouchRace::describe(eng::TypeBuilder<TouchRace>& t) {
    t.field("isforwardPressed", &TouchRace::isforwardPressed)
        .field("isReversePressed", &TouchRace::isReversePressed)
        .field("isLeftPressed", &TouchRace::isLeftPressed)
        .field("isRightPressed", &TouchRace::isRightPressed)
        .field("isUpPressed", &TouchRace::isUpPressed)
        .field("isDownPressed", &TouchRace::isDownPressed)
        .field("Vehicels", &TouchRace::vehicles)
        .field("Vehicle", &TouchRace::Vehicle)
        .field("driveScript", &TouchRace::driveScript)
        .op("onPointerDownforwardButton", &TouchRace::onPointerDownforwardButton)
        .op("onPointerUpforwardButton", &TouchRace::onPointerUpforwardButton)
        .op("onPointerDownReverseButton", &TouchRace::onPointerDownReverseButton)
        .op("onPointerUpReverseButton", &TouchRace::onPointerUpReverseButton)
        .op("onPointerDownLeftButton", &TouchRace::onPointerDownLeftButton)
        .op("onPointerUpLeftButton", &TouchRace::onPointerUpLeftButton)
        .op("onPointerDownRightButton", &TouchRace::onPointerDownRightButton)
        .op("onPointerUpRightButton", &TouchRace::onPointerUpRightButton)
        .op("onPointerDownUpButton", &TouchRace::onPointerDownUpButton)
        .op("onPointerUpUpButton", &TouchRace::onPointerUpUpButton)
        .op("onPointerDownDownButton", &TouchRace::onPointerDownDownButton)
        .op("onPointerUpDownButton", &TouchRace::onPointerUpDownButton)
        .op("checkVehicles", &TouchRace::checkVehiclesNamed);
}
ENG_REGISTER_COMPONENT(TouchRace, "TouchRace");

// Static and given the store, so it can run without an instance; start calls it before the first
// update.
void TouchRace::clearFlightInput(eng::Store& s) {
    s.set(key::up, 0.f);
    s.set(key::leftright, 0.f);
    s.set(key::frwrdrev, 0.f);
    s.set(key::upBtn, 0);
}

void TouchRace::start() {
    eng::Store& s = store();
    clearFlightInput(s);
    // The stored number counts from 1, so 2 picks vehicles[1]. A number outside the list leaves
    // Vehicle as the scene set it.
    int n = s.get(key::Vehicle);
    if (n >= 1 && n <= int(vehicles.size())) Vehicle = vehicles[size_t(n - 1)];
}

void TouchRace::onPointerDownLeftButton() {
    log().info("向左按钮摁下");
    isLeftPressed = true;
}

void TouchRace::onPointerUpLeftButton() {
    log().info("向左按钮抬起");
    isLeftPressed = false;
}

void TouchRace::checkVehicles(int id) {
    log().info("hud script check Vehicle ");
    for (eng::ObjectRef& v : vehicles)
        if (v) v->setActive(true);
    // An id outside 1 to 4, or beyond the list, keeps the Vehicle chosen before.
    if (id >= 1 && id <= 4 && id <= int(vehicles.size())) {
        Vehicle = vehicles[size_t(id - 1)];
        if (Vehicle) Vehicle->setActive(true);
    }
    // Looked up again on each call so that driveScript belongs to the current Vehicle; it is null
    // when there is no vehicle.
    driveScript.reset(Vehicle ? Vehicle->getComponent<DriveScript>() : nullptr);
}

void TouchRace::checkVehiclesNamed(const std::string& id) {
    // Text that does not start with a number leaves n at 0, which selects no new vehicle. Parsing
    // stops at the first character that is not a digit, so "2b" gives 2.
    int n = 0;
    std::from_chars(id.data(), id.data() + id.size(), n);
    checkVehicles(n);
}

void TouchRace::update() {
    writeAxes();
    readKeys();
}

// Directions combine only where a later block leaves an axis alone. Forward with right gives
// frwrdrev 0.5 and leftright 0.3; right with left gives -0.3; left with up gives leftright 0 and
// up 0.5, while a forward value written before stays.
void TouchRace::writeAxes() {
    eng::Store& s = store();
    // In this order: a later row overrides what an earlier one wrote.
    if (isforwardPressed) {
        s.set(key::frwrdrev, 0.5f);
        s.set(key::leftright, 0.f);
        s.set(key::up, 0.f);
    }
    if (isReversePressed) {
        s.set(key::frwrdrev, -0.4f);
        s.set(key::leftright, 0.f);
        s.set(key::up, 0.f);
    }
    if (isRightPressed) {
        s.set(key::leftright, 0.3f);
        s.set(key::up, 0.f);
    }
    if (isLeftPressed) {
        s.set(key::leftright, -0.3f);
        s.set(key::up, 0.f);
    }
    if (isUpPressed) {
        s.set(key::up, 0.5f);
        s.set(key::leftright, 0.f);
    }
    // A descent can only start above 1 unit; one under way goes on.
    if (isDownPressed && s.get(key::raydis) > 1.f) {
        // At a raydis of 1 or less this block writes nothing. With only down held, the axes then
        // keep their values, since the reset below needs every flag to be off.
        s.set(key::up, -0.4f);
        s.set(key::leftright, 0.f);
    }
    // Without this reset the store would keep the last direction after everything is released.
    if (!isforwardPressed && !isReversePressed && !isRightPressed && !isLeftPressed && !isUpPressed && !isDownPressed) {
        s.set(key::frwrdrev, 0.f);
        s.set(key::leftright, 0.f);
        s.set(key::up, 0.f);
    }
}

void TouchRace::readKeys() {
    const eng::Input& in = input();
    // A key held sets its flag; the frame it is let go clears it, also under a held button.
    auto follow = [&in](eng::Key k, bool& flag) {
        // A key that is neither held nor just released leaves the flag alone, so a direction held
        // by an on-screen button survives this call.
        if (in.key(k)) flag = true;
        if (in.keyUp(k)) flag = false;
    };
    follow(eng::keys::W, isforwardPressed);
    follow(eng::keys::A, isLeftPressed);
    follow(eng::keys::S, isReversePressed);
    follow(eng::keys::D, isRightPressed);
    follow(eng::keys::Up, isUpPressed);
    follow(eng::keys::Down, isDownPressed);
}

// Clears the flags only. The axes in the store are zeroed by the next writeAxes that finds no flag
// set.
void TouchRace::onDisable() {
    isforwardPressed = isReversePressed = isLeftPressed = isRightPressed = isUpPressed = isDownPressed = false;
}
