#pragma once

// What a driver asks of a road vehicle this frame. One per vehicle, filled
// by its one live controller in the frame's controls phase, before the fixed
// steps; the vehicle reads it once in each fixed step.
struct DriverInput {
    float throttle = 0.f; // 0..1: how far the drive pedal is down
    int gear = 0;         // 1 forward, 0 neutral, -1 reverse
    bool brake = false;
    float steer = 0.f; // degrees at the front wheels, positive to the right
    bool horn = false;
    bool lights = false; // the headlights are on

    // The drive asked for: -1 (full reverse) to 1 (full forward).
    float drive() const { return throttle * float(gear); }
    bool operator==(const DriverInput&) const = default;
};

// What a pilot asks of the helicopter this frame, from its one live controller.
struct FlightInput {
    float climb = 0.f;   // positive climbs, negative descends
    float turn = 0.f;    // positive turns right
    float forward = 0.f; // positive flies forward, negative back
    bool operator==(const FlightInput&) const = default;
};

// Fills one vehicle's input once a frame. Exactly one controller is live for
// a vehicle; the others offered for it wait.
template <class Input> class Controller {
public:
    virtual ~Controller() = default;
    virtual void fill(Input& input) = 0;
};
using DriverController = Controller<DriverInput>;
using FlightController = Controller<FlightInput>;
