/*
 * Loads whole fixture scenes and runs them at 60 frames a second to check trailers and
 * self-driving trucks over seconds of game time. Scene owns the runtime and the clock;
 * TrailerScene adds the coupled vehicles and a pedal call that sets the driver's input and then
 * lets time pass. The tests read positions, joints and store keys after each stretch. Loops that
 * wait for an event have a frame limit, so a truck that gets stuck fails the test instead of
 * hanging it.
 */
#include "support/LevelRunOf.h"
#include "support/TestDriver.h"
#include "support/TestRuntime.h"

#include "level/LevelHud.h"
#include "vehicles/DriveScript.h"
#include "vehicles/SelfDrivingTruck.h"
#include "vehicles/SidewaysSkid.h"
#include "vehicles/SkidMarks.h"
#include "vehicles/TrailerHitch.h"

#include "platform/core/Runtime.h"
#include "platform/device/Device.h"
#include "platform/physics/FixedJoint.h"
#include "platform/physics/PhysicsWheel.h"
#include "platform/physics/RigidBody.h"
#include "platform/store/Store.h"
#include "state/GameKeys.h"

#include <gtest/gtest.h>

namespace {

constexpr float kFrame = 1.f / 60.f;

struct Scene {
    std::unique_ptr<eng::Runtime> rt = testing_support::makeTestRuntime();

    // The platform code is set before the load, so components that read it while starting up
    // already find the phone.
    explicit Scene(const char* name) {
        // On a phone: the player's truck takes its pedal values, not the keyboard's.
        rt->service<eng::Device>().setPlatformCode(eng::platform::Android);
        EXPECT_TRUE(rt->loadNow(name)) << rt->lastError();
    }
    eng::Store& store() { return rt->service<eng::Store>(); }
    // Dereferences the result without a check, so the name has to exist in the loaded scene.
    eng::SceneObject& find(const char* name) { return *rt->findAny(name); }
    void run(float seconds) {
        // Adding 0.5 rounds to the nearest whole frame: run(kFrame) gives int(1.5) = 1 frame and
        // run(0.5f) gives 30, even if the division comes out slightly below the whole number.
        for (int i = 0; i < int(seconds / kFrame + 0.5f); ++i) rt->frame(kFrame);
    }
};

struct TrailerScene : Scene {
    // The base class has loaded the scene by the time these members are initialised, so find can
    // succeed here. The references belong to that scene and must not be used once another has
    // replaced it.
    eng::SceneObject& truck = find("Truck");
    eng::SceneObject& trailer = find("Trailer");
    eng::SceneObject& load = find("Trailer Load");
    DriveScript& drive = *truck.getComponent<DriveScript>();
    testing_support::TestDriver driver{*rt, truck};

    TrailerScene() : Scene("TrailerFixture") {}
    glm::vec3 hitch() const { return trailer.transform().find("Hitch")->position(); }
    // The hitch's place in the truck's frame once coupled, and how far it has drifted from there.
    glm::vec3 hitchOnTruck{0.f};
    // Call this once the trailer is coupled. Before that hitchOnTruck is zero, and the drift would
    // be measured from the truck's own origin.
    void noteHitch() { hitchOnTruck = truck.transform().inverseTransformPoint(hitch()); }
    // Carries the noted point back into the world with the truck's present pose, so driving and
    // turning cancel out and what remains is the give in the coupling.
    float hitchDrift() const { return glm::distance(hitch(), truck.transform().transformPoint(hitchOnTruck)); }
    void pedal(float accelerator, float steer, float seconds) {
        drive.engineStart = 40.f;
        drive.TopSpeed = 40.f;
        // One signed value is split into an amount and a gear: -1 becomes full throttle in gear
        // -1, and 0 becomes no throttle in gear 0.
        driver.input = {.throttle = std::abs(accelerator),
                        .gear = accelerator > 0.f   ? 1
                                : accelerator < 0.f ? -1
                                                    : 0,
                        .steer = steer};
        run(seconds);
    }
    // The load still stands on the bed, above the trailer's middle.
    bool loadOnBed() const {
        // Measured in the trailer's frame, so the check holds whichever way the trailer points.
        // Along its length the load may lie between -0.3 and 1.3.
        glm::vec3 onBed = trailer.transform().inverseTransformPoint(load.transform().position());
        return std::abs(onBed.x) < 0.5f && std::abs(onBed.z - 0.5f) < 0.8f && onBed.y > 0.f;
    }
};

TEST(Trailer, TheHitchCouplesTheTruckThatIsThere) {
    TrailerScene s;
    s.run(0.5f);
    auto* joint = s.trailer.transform().find("Hitch")->object().getComponent<eng::FixedJoint>();
    ASSERT_TRUE(s.trailer.transform().find("Hitch")->object().getComponent<TrailerHitch>()->coupled());
    // Beyond the hitch's own flag, the joint itself must hold the body of this truck.
    EXPECT_EQ(joint->connectedBody(), s.truck.getComponent<eng::RigidBody>());
    EXPECT_TRUE(joint->connected());
}

TEST(Trailer, ATruckPullsTheTrailerRoundABendAndReversesWithIt) {
    TrailerScene s;
    // The second before noteHitch gives the hitch time to couple and the vehicles time to settle.
    s.run(1.f);
    s.noteHitch();
    const glm::vec3 startTrailer = s.trailer.transform().position();
    s.pedal(1.f, 0.f, 4.f);
    // The steering comes after four seconds straight ahead, so the trailer is already moving when
    // the bend begins.
    s.pedal(1.f, 12.f, 3.f);
    const glm::vec3 pulled = s.trailer.transform().position();
    EXPECT_GT(glm::distance(pulled, startTrailer), 15.f) << "the trailer stayed behind";
    EXPECT_GT(s.trailer.transform().eulerAngles().y, 5.f) << "the trailer did not follow the bend";
    EXPECT_LT(s.hitchDrift(), 0.1f);
    // Two seconds without throttle let the truck slow down before it is put into reverse.
    s.pedal(0.f, 0.f, 2.f);
    s.pedal(-1.f, 0.f, 4.f);
    EXPECT_GT(glm::distance(s.trailer.transform().position(), pulled), 4.f) << "the trailer was not pushed back";
    EXPECT_LT(s.hitchDrift(), 0.1f);
    EXPECT_GT(s.trailer.transform().up().y, 0.95f) << "the trailer tipped";
    EXPECT_TRUE(s.loadOnBed());
    EXPECT_EQ(s.rt->sceneName(), "TrailerFixture") << "the load touched the ground";
}

TEST(Trailer, ALoadThatTouchesTheRoadEndsTheLevelOneSecondLater) {
    TrailerScene s;
    s.run(0.5f);
    eng::SceneObject& loose = s.find("Loose Load");
    eng::SceneObject& crash = loose.transform().find("Crash")->object();
    // Switched on after half a second, so the touch has a known earliest time and cannot be
    // confused with the start of the scene.
    loose.setActive(true);
    auto* hud = s.find("Hud Camera").getComponent<LevelHud>();
    eng::SceneObject& carried = s.load.transform().find("Crash")->object();
    // The name is compared with this copy later, because a change of scene is one of the two signs
    // that the level has ended.
    const std::string scene = s.rt->sceneName();
    double touched = -1, ended = -1;
    for (int i = 0; i < 200 && ended < 0; ++i) {
        s.run(kFrame);
        // The end loads "Game Over", which takes the HUD with the level.
        if (s.rt->sceneName() != scene || !levelRunOf(*hud).running()) {
            ended = s.rt->time().time;
            // Leaves before the lines below, which read crash and carried: both belong to a level
            // that may already be gone.
            break;
        }
        // Keeps the first frame in which the load's Crash child is active; later frames must not
        // move the time.
        if (touched < 0 && crash.activeSelf()) touched = s.rt->time().time;
        EXPECT_FALSE(carried.activeSelf()) << "the load on the trailer is whole";
    }
    // Also catches the case where touched is still -1.
    ASSERT_GE(touched, 0.5) << "the load never met the road";
    EXPECT_LT(touched, 0.6);
    // Both times are read once per frame, so their difference can be a whole frame off; the extra
    // hundredth is for rounding.
    EXPECT_NEAR(ended - touched, 1.0, kFrame * 1.01);
    EXPECT_EQ(s.store().get(key::GameOver), "Crash");
    EXPECT_EQ(s.store().get(key::Earning), 0);
}

TEST(AutoTruck, DrivesToTheEndAndStopsEveryAutoTruck) {
    Scene s("AutoTruckFixture");
    eng::SceneObject& lead = s.find("Lead");
    eng::SceneObject& follower = s.find("Follower");
    auto* drive = lead.getComponent<SelfDrivingTruck>();
    s.run(0.1f);
    EXPECT_EQ(s.store().get(key::stop), 1);
    EXPECT_FALSE(s.find("Start").activeSelf()) << "the probe hides the start marker below";
    float topSeen = 0.f;
    // Gives the truck 30 seconds, and ends as soon as the shared key drops from 1 to 0.
    for (int i = 0; i < 60 * 30 && s.store().get(key::stop) == 1; ++i) {
        s.run(kFrame);
        topSeen = std::max(topSeen, drive->speedKmh);
    }
    ASSERT_EQ(s.store().get(key::stop), 0) << "never reached the end, at z " << lead.transform().position().z;
    // Stopped by its bumper touching the end marker or by the probe over it.
    EXPECT_GT(lead.transform().position().z + 3.f, 57.f);
    EXPECT_LT(lead.transform().position().z, 62.f);
    EXPECT_LE(topSeen, drive->topSpeed + 2.f);
    EXPECT_TRUE(lead.getComponent<eng::RigidBody>()->isKinematic());
    // The shared switch takes the motor off the follower too, which rolls out.
    auto* followerBody = follower.getComponent<eng::RigidBody>();
    // Taken at the moment of the stop, as the mark the follower's speed must have fallen below
    // three seconds later.
    const float rolling = glm::length(followerBody->velocity());
    s.run(3.f);
    EXPECT_FALSE(follower.getComponent<SelfDrivingTruck>()->raceOn);
    EXPECT_EQ(follower.getComponent<SelfDrivingTruck>()->wheelSet().physics(2)->motorTorque, 0.f);
    EXPECT_LT(glm::length(followerBody->velocity()), rolling);
    EXPECT_LT(std::abs(lead.transform().position().x), 0.5f) << "it steered without being asked";
}

// On a route it steers for each marker in turn, stops short of a truck
// standing in its lane, drives on once the way is clear, and brakes to a
// stop at the last marker.
TEST(AutoTruck, FollowsItsRouteAndHoldsBackForATruckInItsWay) {
    Scene s("AutoTruckRouteFixture");
    eng::SceneObject& escort = s.find("Escort");
    eng::SceneObject& standing = s.find("Standing Truck");
    auto* drive = escort.getComponent<SelfDrivingTruck>();
    // Asking the question moves the game on: the scene runs for the given time, and the truck
    // counts as still if it ends within 0.05 of where it was.
    auto stillFor = [&](float seconds) {
        const glm::vec3 was = escort.transform().position();
        s.run(seconds);
        return glm::distance(escort.transform().position(), was) < 0.05f;
    };
    bool held = false;
    for (int i = 0; i < 60 * 40 && !held; ++i) {
        s.run(kFrame);
        // stillFor stands last so that its half second is spent only when the other two conditions
        // hold. It also rules out a speed that is zero for a single frame.
        held = drive->waypoint == 2 && drive->speedKmh == 0.f && stillFor(0.5f);
    }
    ASSERT_TRUE(held) << "never stopped, at " << escort.transform().position().z;
    const glm::vec3 p = escort.transform().position();
    EXPECT_NEAR(p.x, 20.f, 1.5f) << "it did not steer onto the route";
    // With the next check this puts the escort between z 95 and 114, behind the truck that stands
    // in its lane.
    EXPECT_LT(p.z, 120.f - 3.f - 3.f) << "too close to the truck in its way";
    EXPECT_GT(p.z, 120.f - 25.f) << "it stopped far short";
    standing.setActive(false);
    for (int i = 0; i < 60 * 40 && !drive->arrived(); ++i) s.run(kFrame);
    ASSERT_TRUE(drive->arrived()) << "never reached the last marker, at " << escort.transform().position().z;
    // Arriving is not yet standing, so four seconds are allowed for braking before the check for
    // stillness.
    s.run(4.f);
    EXPECT_TRUE(stillFor(1.f)) << "it rolls on past the end of its route";
    EXPECT_LT(escort.transform().position().z, 160.f + 20.f);
    // Unlike the drive to an end marker in the test above, which sets this key to 0.
    EXPECT_EQ(s.store().get(key::stop), 1) << "its route's end stops no other truck";
}

} // namespace

namespace {

// Level3's trailer has no drive, so its wheels skid only sideways (skidSound):
// the burnout of a driven rear wheel is not theirs.
TEST(Level3Trailer, ItsWheelsSkidSidewaysOnly) {
    auto rt = testing_support::makeTestRuntime();
    // The level number goes into the store before the load, so whatever reads it while the level
    // starts finds 3.
    rt->service<eng::Store>().set(key::Level, 3);
    ASSERT_TRUE(rt->loadNow("Level3"));
    eng::SceneObject* trailer = rt->find("Trailer");
    ASSERT_TRUE(trailer);
    EXPECT_EQ(trailer->getComponentsInChildren<SidewaysSkid>(true).size(), 4u);
    EXPECT_TRUE(trailer->getComponentsInChildren<SkidMarks>(true).empty());
}

} // namespace
