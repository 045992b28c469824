#pragma once
#include "driving/Driving.h"

#include "platform/core/Runtime.h"

namespace testing_support {

// A test's own controller of a vehicle: what it sets in `input` reaches the
// vehicle in the next fixed step. It outranks the player's controls.
class TestDriver : public DriverController {
public:
    TestDriver(eng::Runtime& rt, eng::SceneObject& vehicle) : rt_(rt) {
        rt.service<Driving>().offer(vehicle, *this, ControlRole::Replay);
    }
    ~TestDriver() override {
        if (auto* d = rt_.findService<Driving>()) d->withdraw(this);
    }
    TestDriver(const TestDriver&) = delete;
    TestDriver& operator=(const TestDriver&) = delete;
    DriverInput input;
    void fill(DriverInput& out) override { out = input; }

private:
    eng::Runtime& rt_;
};

// The input a vehicle drives by this frame.
inline const DriverInput& driverInputOf(eng::Runtime& rt, const eng::SceneObject& vehicle) {
    return rt.service<Driving>().driverInput(vehicle);
}

} // namespace testing_support
