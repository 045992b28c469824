#include "helicopter/FlightPad.h"

#include "driving/Driving.h"
#include "helicopter/AltitudeSensor.h"
#include "helicopter/HeliFlight.h"
#include "run/LevelRun.h"
#include "state/GameKeys.h"

#include "platform/core/Runtime.h"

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

void FlightPad::startKinematic(eng::Store& s) {
    s.set(key::upBtn, 0);
}

void FlightPad::start() {
    eng::Store& s = store();
    startKinematic(s);
    int n = s.get(key::Vehicle);
    if (n >= 1 && n <= int(vehicles.size())) Vehicle = vehicles[size_t(n - 1)];
    heli_.reset(HeliFlight::find(runtime()));
    if (heli_) runtime().service<Driving>().offer(*heli_, *this, ControlRole::Player);
}

void FlightPad::onDestroy() {
    if (auto* driving = runtime().findService<Driving>()) driving->withdraw(this);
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
    if (id >= 1 && id <= 4 && id <= int(vehicles.size())) {
        Vehicle = vehicles[size_t(id - 1)];
        if (Vehicle) Vehicle->setActive(true);
    }
}

void FlightPad::checkVehiclesNamed(const std::string& id) {
    int n = 0;
    std::from_chars(id.data(), id.data() + id.size(), n);
    checkVehicles(n);
}

void FlightPad::fill(FlightInput& in) {
    readKeys();
    if (!object().activeInHierarchy() || runtime().service<LevelRun>().halted(Halt::Menu)) {
        in = {};
        return;
    }
    writeAxes(in);
}

// The input persists from frame to frame: a row changes only what it names.
void FlightPad::writeAxes(FlightInput& in) const {
    // In this order: a later row overrides what an earlier one wrote.
    if (isforwardPressed) in = {.climb = 0.f, .turn = 0.f, .forward = 0.5f};
    if (isReversePressed) in = {.climb = 0.f, .turn = 0.f, .forward = -0.4f};
    if (isRightPressed) in.turn = 0.3f, in.climb = 0.f;
    if (isLeftPressed) in.turn = -0.3f, in.climb = 0.f;
    if (isUpPressed) in.climb = 0.5f, in.turn = 0.f;
    // A descent can only start above 1 unit; one under way goes on.
    const AltitudeSensor* sensor = heli_ ? AltitudeSensor::of(*heli_) : nullptr;
    if (isDownPressed && sensor && sensor->height > 1.f) in.climb = -0.4f, in.turn = 0.f;
    if (!isforwardPressed && !isReversePressed && !isRightPressed && !isLeftPressed && !isUpPressed && !isDownPressed)
        in = {};
}

void FlightPad::readKeys() {
    const eng::Input& in = input();
    // A key held sets its flag; the frame it is let go clears it, also under a held button.
    auto follow = [&in](eng::Key k, bool& flag) {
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

void FlightPad::onDisable() {
    isforwardPressed = isReversePressed = isLeftPressed = isRightPressed = isUpPressed = isDownPressed = false;
}
