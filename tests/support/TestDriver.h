#pragma once
#include "driving/Driving.h"

#include "platform/core/Runtime.h"

namespace testing_support {

// A test's own controller of a vehicle: what it sets in `input` reaches the
// vehicle in the next fixed step. It outranks the player's controls.
template <class Input> class TestController : public Controller<Input> {
public:
    TestController(eng::Runtime& rt, eng::SceneObject& vehicle) : rt_(rt) {
        rt.service<Driving>().offer(vehicle, *this, ControlRole::Replay);
    }
    ~TestController() override {
        if (auto* d = rt_.findService<Driving>()) d->withdraw(this);
    }
    TestController(const TestController&) = delete;
    TestController& operator=(const TestController&) = delete;
    Input input;
    void fill(Input& out) override { out = input; }

private:
    eng::Runtime& rt_;
};
using TestDriver = TestController<DriverInput>;
using TestPilot = TestController<FlightInput>;

// The input a helicopter flies by this frame.
inline const FlightInput& flightInputOf(eng::Runtime& rt, const eng::SceneObject& helicopter) {
    return rt.service<Driving>().flightInput(helicopter);
}

// The input a vehicle drives by this frame.
inline const DriverInput& driverInputOf(eng::Runtime& rt, const eng::SceneObject& vehicle) {
    return rt.service<Driving>().driverInput(vehicle);
}

} // namespace testing_support
