/*
 * Runs a truck from a test scene through whole runtime frames and checks what comes out: wheel
 * torques, lights, speed, saved keys and scene changes. The test body sets the drive script's
 * inputs or feeds keys, steps the runtime, then reads the result from the wheels, the store or the
 * level run. Most tests call load() first, since it fills the pointers that the other helpers use;
 * the prefab test builds its own runtimes instead. Time passes only through stepped frames, so
 * delays are measured by counting them.
 */
#include "support/ChosenTruck.h"
#include "support/LevelRunOf.h"
#include "support/TestRuntime.h"

#include "level/LevelHud.h"
#include "vehicles/DriveScript.h"

#include "platform/core/Runtime.h"
#include "platform/device/Device.h"
#include "platform/input/Input.h"
#include "platform/physics/PhysicsWheel.h"
#include "platform/physics/RigidBody.h"
#include "platform/store/Store.h"
#include "state/GameKeys.h"

#include <gtest/gtest.h>

using testing_support::makeTestRuntime;

namespace {

class Truck : public ::testing::Test {
protected:
    // The truck choice and platform code go in before the scene loads, so they are already set
    // when its objects come up. A failed ASSERT here leaves only this helper: the test body goes
    // on with the pointers still null.
    void load(int truckKey = 0, int platformCode = eng::platform::Android) {
        testing_support::chooseTruck(rt->service<eng::Store>(), truckKey);
        rt->service<eng::Device>().setPlatformCode(platformCode);
        ASSERT_TRUE(rt->loadNow("TruckDriveFixture"));
        truck = rt->find("Truck");
        drive = truck->getComponent<DriveScript>();
        hud = rt->find("Hud Camera")->getComponent<LevelHud>();
        body = truck->getComponent<eng::RigidBody>();
    }
    eng::Store& store() { return rt->service<eng::Store>(); }
    eng::PhysicsWheel& wheel(int n) { return *drive->GetCollider(n); }
    // A fixed step of 1/60 s, so 60 frames are one second of unscaled time.
    void frame() { rt->frame(1.f / 60.f); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    // Moves the truck before its first frame, facing +z.
    void placeTruck(glm::vec3 at) { truck->transform().setPosition(at); }

    // Each test gets a new fixture and so a fresh runtime and store. The raw pointers below are
    // looked up in its loaded scene; tests that end in "Game Over" read only the store and the
    // runtime after the change.
    std::unique_ptr<eng::Runtime> rt = makeTestRuntime();
    eng::SceneObject* truck = nullptr;
    DriveScript* drive = nullptr;
    LevelHud* hud = nullptr;
    eng::RigidBody* body = nullptr;
};

TEST_F(Truck, EngineTorqueComesFromEachTrucksPrefabWhicheverTruckIsChosen) {
    const std::pair<int, float> cases[] = {{1, 30.f}, {2, 33.f}, {3, 42.f}, {4, 55.f}};
    for (auto [model, torque] : cases) {
        // A new runtime for each model keeps one case's store and objects out of the next.
        rt = makeTestRuntime();
        // 5 - model never equals model: model 1 runs with 4 saved, model 2 with 3. A torque picked
        // by the saved number would therefore fail.
        rt->service<eng::Store>().set(key::Truck, 5 - model); // another truck's number is saved
        rt->loadFromText("empty", R"({"objects":[]})", "empty");
        eng::SceneObject* truck = rt->instantiatePrefab("Truck" + std::to_string(model));
        ASSERT_NE(truck, nullptr);
        truck->setActive(true);
        rt->frame(1.f / 60.f);
        EXPECT_FLOAT_EQ(truck->getComponent<DriveScript>()->enginePower, torque) << "Truck" << model;
    }
}

TEST_F(Truck, PerFrameDriveRules) {
    load();
    body->setKinematic(true); // torques are what is checked, not motion
    frame();
    const float mass = body->mass();
    struct Case {
        const char* what;
        float accelerator, engineStart;
        bool braking;
        float speed, topSpeed;
        float motor;
        bool reverse;
    };
    // The expected motor torque is accelerator times engineStart times 30, so 1 * 40 * 30 = 1200,
    // unless a rule cuts it to 0. The top speed itself still pulls (65 gives 30, 65.01 gives 0),
    // while reverse is already cut at -50. The reverse flag follows the demand, not the torque: at
    // -50 the motor is 0 but the lights and sound stay on.
    const Case cases[] = {
        {"forward", 1, 1, false, 0, 65, 30, false},
        {"reverse", -1, 1, false, 0, 65, -30, true},
        {"no demand", 0, 1, false, 0, 65, 0, false},
        {"engine off", 1, 0, false, 0, 65, 0, false},
        {"engine multiplier", 1, 40, false, 0, 65, 1200, false},
        {"brake cuts the motor", 1, 1, true, 0, 65, 0, false},
        {"above top speed", 1, 1, false, 65.01f, 65, 0, false},
        {"at top speed", 1, 1, false, 65, 65, 30, false},
        {"reverse limit reached", -1, 1, false, -50, 65, 0, true},
        {"just inside the reverse limit", -1, 1, false, -49.9f, 65, -30, true},
    };
    // All cases share one truck, so each sets every input again, the released brake included;
    // otherwise the braking case would leak into those after it.
    for (const Case& c : cases) {
        drive->accelerator = c.accelerator;
        drive->engineStart = c.engineStart;
        drive->TopSpeed = c.topSpeed;
        if (c.braking) drive->applyBrake();
        else drive->releaseBrake();
        // Written directly because the kinematic truck cannot build up speed; the torque expected
        // after the next frame depends on this value.
        drive->speedKmh = c.speed;
        frame();
        const float brake = c.braking ? mass * drive->brakeFactor : 0.f;
        // Slots 2 and 3 carry the motor torque, while the brake acts on all four wheels with the
        // same mass * brakeFactor.
        for (int n : {2, 3}) EXPECT_FLOAT_EQ(wheel(n).motorTorque, c.motor) << c.what << " slot " << n;
        for (int n : {0, 1, 2, 3}) EXPECT_FLOAT_EQ(wheel(n).brakeTorque, brake) << c.what << " slot " << n;
        EXPECT_EQ(drive->reverseLights->activeSelf(), c.reverse) << c.what;
        EXPECT_EQ(drive->revSound->activeSelf(), c.reverse) << c.what;
        EXPECT_EQ(drive->tailLights->activeSelf(), c.braking) << c.what;
    }
}

TEST_F(Truck, SteeringTurnsFrontWheelsAndPivots) {
    load();
    frame();
    drive->steer = 12.f;
    frame();
    EXPECT_FLOAT_EQ(wheel(0).steerAngle, 12.f);
    EXPECT_FLOAT_EQ(wheel(1).steerAngle, 12.f);
    EXPECT_FLOAT_EQ(wheel(2).steerAngle, 0.f);
    // Slots 8 and 9 are the pivots, whose local yaw must follow the front wheels' steering angle.
    for (int n : {8, 9}) EXPECT_NEAR(drive->getWheel(n)->transform().localEulerAngles().y, 12.f, 1e-3f);
}

TEST_F(Truck, KeyboardModeOnTheDesktopHost) {
    load(0, eng::platform::DesktopHost);
    drive->engineStart = 2.f;
    frame();
    auto& in = rt->service<eng::Input>();
    in.feedKey(eng::keys::Up, true);
    in.feedKey(eng::keys::Right, true);
    frames(30);
    // engineStart 2 times 30 at full demand gives 60, and the wheel receives the same value.
    EXPECT_FLOAT_EQ(drive->power, 60.f);
    EXPECT_FLOAT_EQ(wheel(2).motorTorque, 60.f);
    EXPECT_EQ(drive->steer, 0.f) << "the steering wheel alone steers; the arrow keys turn it";
    EXPECT_FALSE(drive->reverseLights->activeSelf());
    in.feedKey(eng::keys::Up, false);
    in.feedKey(eng::keys::Down, true);
    // Down and Space are held together: reverse is still shown as selected, but the brake keeps
    // the motor torque at 0. Releasing Space alone must clear the brake within one frame, with
    // Down still held.
    in.feedKey(eng::keys::Space, true);
    frames(30);
    EXPECT_TRUE(drive->reverseLights->activeSelf());
    EXPECT_FLOAT_EQ(drive->brake, body->mass() * drive->brakeFactor);
    EXPECT_FLOAT_EQ(wheel(2).motorTorque, 0.f);
    in.feedKey(eng::keys::Space, false);
    frame();
    EXPECT_FLOAT_EQ(drive->brake, 0.f);
    EXPECT_FALSE(drive->tailLights->activeSelf());
}

TEST_F(Truck, GroundProbeStartsTheTimerAndHidesTheStartMarker) {
    load();
    eng::ObjectRef marker(rt->find("Start Line"));
    frame();
    EXPECT_TRUE(levelRunOf(*hud).clockStarted());
    // The reference must still be valid: the marker is switched off, not destroyed.
    ASSERT_TRUE(marker);
    EXPECT_FALSE(marker->activeSelf());
}

TEST_F(Truck, GroundProbeHidesTheTrashCanItFindsBelow) {
    load();
    // Placed before the first frame because the probe already acts in that frame. The start marker
    // staying on shows that the probe reacts to what lies below the truck, not to the level
    // starting.
    placeTruck({30.f, 1.f, -30.f});
    body->setKinematic(true);
    frame();
    EXPECT_FALSE(rt->findAny("Bin")->activeSelf()); // the parent of what the ray met
    EXPECT_TRUE(rt->findAny("Start Line")->activeSelf());
}

TEST_F(Truck, NothingBelowLeavesTheTimerStopped) {
    load();
    placeTruck({1000.f, 1.f, 0.f}); // far off the ground: its own colliders must not count
    body->setKinematic(true);
    frames(3);
    EXPECT_FALSE(levelRunOf(*hud).clockStarted());
}

TEST_F(Truck, SpeedWheelSpinAndRotateSpeedKey) {
    load();
    drive->engineStart = 40.f;
    drive->accelerator = 1.f;
    drive->TopSpeed = 200.f;
    frames(90);
    const float rpm = wheel(2).rpm();
    // Without real wheel spin the two checks below could pass with zero on both sides.
    ASSERT_GT(rpm, 10.f);
    // For example, a radius of 0.5 at 100 rpm gives 0.5 * 6 * 100 * 60 / 1000 = 18 km/h. The saved
    // key would then be 100 * 6 / 60 = 10, the degrees turned in one 1/60 s frame.
    EXPECT_NEAR(drive->speedKmh, wheel(2).radius() * 6.f * rpm * 60.f / 1000.f, 1e-3f);
    EXPECT_NEAR(store().get(key::Rotatespeed), rpm * 6.f / 60.f, 1e-3f);
}

TEST_F(Truck, ObstacleHitEndsTheLevelAsCrashTwoSecondsLater) {
    load();
    drive->engineStart = 40.f;
    drive->accelerator = 1.f;
    drive->TopSpeed = 200.f;
    int frameOfHit = -1;
    // Stops on the very frame the hit shows in the store, so the frame counts below start from the
    // hit. The limit of 600 frames is ten seconds.
    for (int i = 0; i < 600 && frameOfHit < 0; ++i) {
        frame();
        if (store().get(key::shake) == 1) frameOfHit = i;
    }
    ASSERT_GE(frameOfHit, 0) << "the truck never reached the obstacle";
    EXPECT_EQ(store().get(key::selection), 0);
    EXPECT_TRUE(rt->findAny("Mirror")->activeSelf());
    EXPECT_EQ(rt->service<eng::Device>().vibrations(), 1);
    // The two-second delay is 120 frames, checked from both sides: after 115 the level is still
    // running, and after 10 more, 125 in all, "Game Over" has loaded.
    frames(115);
    EXPECT_EQ(levelRunOf(*hud).lives(), 1);
    EXPECT_EQ(rt->sceneName(), "TruckDriveFixture");
    frames(10);
    EXPECT_EQ(store().get(key::GameOver), "Crash");
    EXPECT_EQ(rt->sceneName(), "Game Over");
}

TEST_F(Truck, FinishFreezesTheTruckAndCompletesTheLevel) {
    load();
    rt->findAny("Barrel")->setActive(false);
    placeTruck({60.f, 1.f, 0.f});
    drive->engineStart = 40.f;
    drive->accelerator = 1.f;
    drive->TopSpeed = 200.f;
    bool finished = false;
    for (int i = 0; i < 600 && !finished; ++i) {
        frame();
        // Both signs are required, so the checks below start only once the body is frozen as well.
        finished = store().get(key::selectionOn) == 1 && body->isKinematic();
    }
    ASSERT_TRUE(finished) << "the truck never reached the finish";
    EXPECT_GT(drive->brake, 0.f);
    EXPECT_TRUE(drive->tailLights->activeSelf());
    EXPECT_EQ(store().get(key::timeStart), 0);
    glm::vec3 frozen = truck->transform().position();
    frames(60);
    // Exact equality is intended: a kinematic body must not drift at all. One second after the
    // freeze the level run has not yet been told of the finish; the 65 further frames pass the
    // two-second mark.
    EXPECT_EQ(truck->transform().position(), frozen);
    EXPECT_FALSE(levelRunOf(*hud).finishReached());
    frames(65);
    EXPECT_EQ(store().get(key::cam), 4);
    EXPECT_EQ(store().get(key::GameOver), "LevelComplete");
    EXPECT_EQ(rt->sceneName(), "Game Over");
}

TEST_F(Truck, TriggerVolumesSlowTheGameAndLeavingAnyRestoresIt) {
    load();
    rt->findAny("Barrel")->setActive(false);
    placeTruck({-60.f, 1.f, -20.f});
    drive->engineStart = 40.f;
    drive->accelerator = 1.f;
    drive->TopSpeed = 200.f;
    std::vector<float> scales;
    // The limit is generous because at a time scale of 0.1 each frame moves the truck only a tenth
    // as far.
    for (int i = 0; i < 6000 && truck->transform().position().z < 20.f; ++i) {
        frame();
        float s = rt->time().timeScale;
        // Records a scale only when it changes, so a second entry that sets 0.1 again adds
        // nothing. Four trigger events thus leave three values: the start, the slowdown and the
        // return.
        if (scales.empty() || scales.back() != s) {
            scales.push_back(s);
            // The first value is just the starting scale; no volume has been entered or left yet,
            // so the keys are not checked.
            if (scales.size() == 1) continue;
            if (s == 0.1f) {
                EXPECT_EQ(store().get(key::cam), 4);
                EXPECT_EQ(store().get(key::selection), 0);
                EXPECT_EQ(store().get(key::hornStart), 0);
            } else {
                EXPECT_EQ(store().get(key::cam), 0);
                EXPECT_EQ(store().get(key::selection), 1);
                EXPECT_EQ(store().get(key::hornStart), 1);
            }
        }
    }
    // Enter one, enter the overlapping second, leave the first (full speed while
    // still inside the second), leave the second.
    EXPECT_EQ(scales, (std::vector<float>{1.f, 0.1f, 1.f}));
}

} // namespace
