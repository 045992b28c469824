#include "support/ChosenTruck.h"
#include "support/TestRuntime.h"

#include "vehicles/DriveScript.h"

#include "platform/core/Runtime.h"
#include "platform/device/Device.h"
#include "platform/physics/PhysicsWheel.h"
#include "platform/physics/RigidBody.h"
#include "platform/store/Store.h"
#include "state/GameKeys.h"

#include <gtest/gtest.h>
#include <string>

namespace {

struct Stop {
    float metres = 0.f, seconds = 0.f, fromKmh = 0.f;
    bool locked = false; // a braked wheel stood still while the truck still moved
};

// Drives one truck model to its top speed on a flat road, then holds the brake until it stands.
Stop brakeFromTopSpeed(int model) {
    auto rt = testing_support::makeTestRuntime();
    testing_support::chooseTruck(rt->service<eng::Store>(), model);
    rt->service<eng::Store>().set(key::selection, 1);
    rt->service<eng::Device>().setPlatformCode(eng::platform::Android);
    EXPECT_TRUE(rt->loadNow("BrakeFixture"));
    eng::SceneObject* truck = rt->findAny("Truck" + std::to_string(model));
    truck->setActive(true);
    auto* drive = truck->getComponent<DriveScript>();
    auto* body = truck->getComponent<eng::RigidBody>();
    drive->accelerator = 1.f;
    const float dt = 1.f / 60.f;
    for (int i = 0; i < 60 * 60 && drive->speedKmh < drive->TopSpeed; ++i) rt->frame(dt);
    Stop stop;
    stop.fromKmh = body->velocity().z * 3.6f;
    EXPECT_GE(drive->speedKmh, drive->TopSpeed) << "truck " << model << " never reached its top speed";
    drive->accelerator = 0.f;
    drive->applyBrake();
    const float z0 = truck->transform().position().z;
    for (int i = 0; i < 60 * 30 && body->velocity().z > 0.05f; ++i) {
        rt->frame(dt);
        stop.seconds += dt;
        if (body->velocity().z > 1.f && std::abs(drive->GetCollider(0)->rpm()) < 1.f) stop.locked = true;
    }
    stop.metres = truck->transform().position().z - z0;
    return stop;
}

TEST(Braking, EveryTruckStopsFromTopSpeedFirmlyWithoutLockingItsWheels) {
    // The lightest truck stops in 30 to 40 m; the faster ones need more road,
    // but never more than a firm stop from their own top speed takes.
    const struct {
        int model;
        float minMetres, maxMetres;
    } cases[] = {{1, 30.f, 40.f}, {2, 30.f, 48.f}, {3, 30.f, 55.f}, {4, 30.f, 62.f}};
    for (const auto& c : cases) {
        Stop s = brakeFromTopSpeed(c.model);
        std::printf("truck %d: %.1f km/h to rest in %.1f m, %.2f s\n", c.model, s.fromKmh, s.metres, s.seconds);
        EXPECT_GE(s.metres, c.minMetres) << "truck " << c.model;
        EXPECT_LE(s.metres, c.maxMetres) << "truck " << c.model;
        EXPECT_FALSE(s.locked) << "truck " << c.model;
    }
}

} // namespace
