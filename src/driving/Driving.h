#pragma once
#include "driving/DriverInput.h"

#include "platform/core/SceneObject.h"
#include "platform/core/Service.h"

#include <vector>

namespace eng {
class Runtime;
}

// Who may drive a vehicle, strongest claim last: a recorded run replaying
// outranks a self-driving route, which outranks the player.
enum class ControlRole { Player = 0, SelfDriving = 1, Replay = 2 };

// The input of every vehicle and the one controller that fills it. The
// controllers run in the frame's controls phase, after the input is sampled
// and before the fixed steps, so what a finger or key does reaches the tyres
// in the same frame. A vehicle reads its input here and writes nobody's.
class Driving : public eng::Service {
public:
    explicit Driving(eng::Runtime&) {}
    eng::ServicePhase phase() const override { return eng::ServicePhase::Input; }

    // A controller offers to drive a vehicle in a role; withdraw before it goes.
    void offer(eng::SceneObject& vehicle, DriverController& c, ControlRole role);
    void offer(eng::SceneObject& vehicle, FlightController& c, ControlRole role);
    void withdraw(const void* controller);

    // The vehicle's input as its live controller left it; at rest without one.
    const DriverInput& driverInput(const eng::SceneObject& vehicle) const;
    const FlightInput& flightInput(const eng::SceneObject& vehicle) const;
    // The controller filling a vehicle's input, or null.
    const void* live(const eng::SceneObject& vehicle) const;

    void controls(eng::Runtime&) override;
    void sceneUnloading(eng::Runtime&) override { seats_.clear(); }
    void objectDestroyed(eng::Runtime&, eng::SceneObject& o) override;

private:
    struct Offer {
        DriverController* driver = nullptr;
        FlightController* flight = nullptr;
        ControlRole role = ControlRole::Player;
        const void* id() const { return driver ? static_cast<const void*>(driver) : flight; }
    };
    struct Seat {
        eng::ObjectRef vehicle;
        std::vector<Offer> offers;
        DriverInput driver;
        FlightInput flight;
        const Offer* chosen() const;
    };
    Seat& seat(eng::SceneObject& vehicle);
    const Seat* find(const eng::SceneObject& vehicle) const;
    std::vector<Seat> seats_;
};
