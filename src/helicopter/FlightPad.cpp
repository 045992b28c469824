/*
 * Turns held buttons and keys into the three axis values in the store. The pointer handlers and
 * readKeys set and clear the same six flags, and writeAxes turns those flags into axis values.
 * Because update writes the axes before it reads the keys, a key press reaches the store one frame
 * after it is seen. Apart from that, the class keeps a current vehicle, chosen from the list by a
 * number that counts from 1, and the drive script found on it.
 */
#include "helicopter/FlightPad.h"

#include "state/GameKeys.h"
#include "vehicles/DriveScript.h"

#include "platform/core/Log.h"
#include "platform/core/TypeBuilder.h"
#include "platform/input/Input.h"
#include "platform/store/Store.h"

#include <charconv>

void FlightPad::describe(eng::TypeBuilder<FlightPad>& t) {
    t.field("isforwardPressed", &FlightPad::isforwardPressed)
        .field("isReversePressed", &FlightPad::isReversePressed)
        .field("isLeftPressed", &FlightPad::isLeftPressed)
        .field("isRightPressed", &FlightPad::isRightPressed)
        .field("isUpPressed", &FlightPad::isUpPressed)
        .field("isDownPressed", &FlightPad::isDownPressed)
        .field("Vehicels", &FlightPad::vehicles)
        .field("Vehicle", &FlightPad::Vehicle)
        .field("driveScript", &FlightPad::driveScript)
        .op("onPointerDownforwardButton", &FlightPad::onPointerDownforwardButton)
        .op("onPointerUpforwardButton", &FlightPad::onPointerUpforwardButton)
        .op("onPointerDownReverseButton", &FlightPad::onPointerDownReverseButton)
        .op("onPointerUpReverseButton", &FlightPad::onPointerUpReverseButton)
        .op("onPointerDownLeftButton", &FlightPad::onPointerDownLeftButton)
        .op("onPointerUpLeftButton", &FlightPad::onPointerUpLeftButton)
        .op("onPointerDownRightButton", &FlightPad::onPointerDownRightButton)
        .op("onPointerUpRightButton", &FlightPad::onPointerUpRightButton)
        .op("onPointerDownUpButton", &FlightPad::onPointerDownUpButton)
        .op("onPointerUpUpButton", &FlightPad::onPointerUpUpButton)
        .op("onPointerDownDownButton", &FlightPad::onPointerDownDownButton)
        .op("onPointerUpDownButton", &FlightPad::onPointerUpDownButton)
        .op("checkVehicles", &FlightPad::checkVehiclesNamed);
}
ENG_REGISTER_COMPONENT(FlightPad, "TouchRace");

void FlightPad::clearFlightInput(eng::Store& s) {
    s.set(key::up, 0.f);
    s.set(key::leftright, 0.f);
    s.set(key::frwrdrev, 0.f);
    // HeliControlCS frees the body in each update that finds a 1 here, so the 0 keeps it from
    // undoing the kinematic state.
    s.set(key::upBtn, 0);
}

void FlightPad::start() {
    eng::Store& s = store();
    clearFlightInput(s);
    // The stored number counts from 1, so 2 picks vehicles[1]. With 0, or a number past the end of
    // the list, Vehicle keeps the value it had.
    int n = s.get(key::Vehicle);
    if (n >= 1 && n <= int(vehicles.size())) Vehicle = vehicles[size_t(n - 1)];
}

void FlightPad::onPointerDownLeftButton() {
    log().info("向左按钮摁下");
    isLeftPressed = true;
}

void FlightPad::onPointerUpLeftButton() {
    log().info("向左按钮抬起");
    isLeftPressed = false;
}

void FlightPad::checkVehicles(int id) {
    log().info("hud script check Vehicle ");
    for (eng::ObjectRef& v : vehicles)
        if (v) v->setActive(true);
    // An id outside 1 to 4, or past the end of a shorter list, leaves the previous Vehicle in
    // place; the drive script is then looked up on that one again.
    if (id >= 1 && id <= 4 && id <= int(vehicles.size())) {
        Vehicle = vehicles[size_t(id - 1)];
        if (Vehicle) Vehicle->setActive(true);
    }
    driveScript.reset(Vehicle ? Vehicle->getComponent<DriveScript>() : nullptr);
}

// The form of checkVehicles registered as an op, with the number given as text. Parsing stops at
// the first character that is not a digit, so "3abc" gives 3; text that doesn't start with a
// number leaves n at 0, which selects no new vehicle.
void FlightPad::checkVehiclesNamed(const std::string& id) {
    int n = 0;
    std::from_chars(id.data(), id.data() + id.size(), n);
    checkVehicles(n);
}

void FlightPad::update() {
    writeAxes();
    readKeys();
}

void FlightPad::writeAxes() {
    // The rows combine where they write different axes: forward with right ends as frwrdrev 0.5
    // and leftright 0.3. Where they share an axis the last one wins: left beats right, and up held
    // with a turn leaves leftright at 0.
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
        // Comes after the climb row, so with up and down both held above 1 unit the helicopter
        // descends at -0.4 instead of climbing at 0.5.
        s.set(key::up, -0.4f);
        s.set(key::leftright, 0.f);
    }
    // The axes return to rest only when no flag is held. Down held at or below 1 unit writes
    // nothing above and also blocks this reset, so "up" keeps its last value, such as the -0.4 of
    // a descent under way.
    if (!isforwardPressed && !isReversePressed && !isRightPressed && !isLeftPressed && !isUpPressed && !isDownPressed) {
        s.set(key::frwrdrev, 0.f);
        s.set(key::leftright, 0.f);
        s.set(key::up, 0.f);
    }
}

void FlightPad::readKeys() {
    const eng::Input& in = input();
    // A key held sets its flag; the frame it is let go clears it, also under a held button.
    auto follow = [&in](eng::Key k, bool& flag) {
        if (in.key(k)) flag = true;
        // Tests for the release, not for the key being up: otherwise an untouched key would clear,
        // in every frame, the flag that a held button has set.
        if (in.keyUp(k)) flag = false;
    };
    follow(eng::keys::W, isforwardPressed);
    follow(eng::keys::A, isLeftPressed);
    follow(eng::keys::S, isReversePressed);
    follow(eng::keys::D, isRightPressed);
    follow(eng::keys::Up, isUpPressed);
    follow(eng::keys::Down, isDownPressed);
}

// Only the flags are cleared here. The axes in the store keep their values until the next update,
// where writeAxes finds no flag set and zeroes them.
void FlightPad::onDisable() {
    isforwardPressed = isReversePressed = isLeftPressed = isRightPressed = isUpPressed = isDownPressed = false;
}
