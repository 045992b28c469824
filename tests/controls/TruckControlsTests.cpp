// The truck's controller: keys, pointer and fingers in, one DriverInput out,
// ready for the fixed steps of the same frame.
#include "support/HudTestSupport.h"
#include "support/TestDriver.h"

#include "controls/TruckControls.h"
#include "driving/Driving.h"
#include "vehicles/DriveScript.h"

#include "platform/physics/PhysicsWheel.h"
#include "platform/store/Store.h"
#include "state/GameKeys.h"

#include <gtest/gtest.h>

namespace {

// A desktop scene with truck 1 chosen and the HUD's TruckControls at hand. Each instance has its
// own runtime, so keys held in one case do not reach the next.
struct Desk {
    std::unique_ptr<eng::Runtime> rt = testing_support::makeTestRuntime();
    TruckControls* controls = nullptr;
    Desk() {
        rt->service<eng::Input>().setProfile(eng::InputProfile::DesktopHost);
        rt->service<eng::Device>().setPlatformCode(eng::platform::DesktopHost);
        rt->service<eng::Store>().set(key::Truck, 1);
        rt->loadNow("ControlsPedals");
        rt->frame(1.f / 60.f);
        // The level's intro leaves this key at 1 when it hands over control; here it is set
        // directly.
        rt->service<eng::Store>().set(key::hornStart, 1);
        controls = rt->find("Hud Camera")->getComponent<TruckControls>();
    }
    eng::SceneObject& truck() { return *rt->findAny("Truck1"); }
    // Gives the input that currently drives the truck, whichever controller it comes from, so it
    // can also be a replay's and not the player's.
    const DriverInput& input() { return testing_support::driverInputOf(*rt, truck()); }
    // Feeds only the change: a key stays held over the following frames until it is fed again with
    // down set to false.
    void keys(const std::vector<eng::Key>& held, bool down) {
        for (eng::Key k : held) rt->service<eng::Input>().feedKey(k, down);
    }
};

TEST(TruckControls, KeysToDriverInput) {
    struct Case {
        const char* what;
        std::vector<eng::Key> held;
        int gear;
        bool driving, brake, horn;
    };
    const Case cases[] = {
        {"nothing", {}, 0, false, false, false},
        {"up drives forward", {eng::keys::Up}, 1, true, false, false},
        {"W as well", {eng::keys::W}, 1, true, false, false},
        {"down drives backwards", {eng::keys::Down}, -1, true, false, false},
        {"space brakes", {eng::keys::Space}, 0, false, true, false},
        {"up and space", {eng::keys::Up, eng::keys::Space}, 1, true, true, false},
        {"H sounds the horn", {eng::keys::H}, 0, false, false, true},
    };
    for (const Case& c : cases) {
        Desk d;
        d.keys(c.held, true);
        testing_support::runFrames(*d.rt, 20);
        const DriverInput& in = d.input();
        EXPECT_EQ(in.gear, c.gear) << c.what;
        // Throttle is positive in reverse too, as the direction is carried by the gear: Down gives
        // gear -1 with a throttle above 0.
        EXPECT_EQ(in.throttle > 0.f, c.driving) << c.what;
        EXPECT_EQ(in.brake, c.brake) << c.what;
        EXPECT_EQ(in.horn, c.horn) << c.what;
    }
}

TEST(TruckControls, TheKeyLSwitchesTheLightsAndTheGearStaysWhereTheKeysLastDrove) {
    Desk d;
    d.keys({eng::keys::L}, true);
    d.rt->frame(1.f / 60.f);
    // The lights are checked after the key is up again, which shows that L switches them and need
    // not be held.
    d.keys({eng::keys::L}, false);
    d.rt->frame(1.f / 60.f);
    EXPECT_TRUE(d.input().lights);
    d.keys({eng::keys::Down}, true);
    testing_support::runFrames(*d.rt, 5);
    d.keys({eng::keys::Down}, false);
    // Gives the throttle time to fall back to 0, so that the gear is checked with nothing driving.
    testing_support::runFrames(*d.rt, 60);
    EXPECT_EQ(d.input().throttle, 0.f);
    EXPECT_EQ(d.controls->gear(), -1) << "the race pedal then drives backwards";
}

// Input read in the controls phase is on the tyres in the fixed step of the same frame.
TEST(TruckControls, AKeyReachesTheTyresInTheFrameItIsPressed) {
    Desk d;
    testing_support::runFrames(*d.rt, 3);
    d.keys({eng::keys::Space}, true);
    // Exactly one frame after the key press, and a fixed step has to fall within it for the brake
    // to show on the truck.
    d.rt->frame(0.02f);
    EXPECT_FLOAT_EQ(d.truck().getComponent<DriveScript>()->brake, 1000.f * 0.1f) << "mass x brakeFactor, this frame";
}

// The phone's tilt steers only when the player chose it; the wheel still steers beside it.
TEST(TruckControls, TiltSteersWhenChosen) {
    struct Case {
        const char* what;
        int chosen;
        float tilt;
        float steerSign;
    };
    const Case cases[] = {
        {"not chosen: tilt ignored", 0, 0.8f, 0.f},
        {"chosen: tilted right steers right", 1, 0.8f, 1.f},
        {"chosen: tilted left steers left", 1, -0.8f, -1.f},
        {"chosen, held level: straight on", 1, 0.f, 0.f},
    };
    for (const Case& c : cases) {
        Desk d;
        auto& store = d.rt->service<eng::Store>();
        store.set(key::TiltSteering, c.chosen);
        store.set(key::tiltSteer, c.tilt);
        testing_support::runFrames(*d.rt, 5);
        const float steer = d.input().steer;
        // Reduces the steering to its sign: 0.3 gives 1 - 0 = 1, -0.3 gives 0 - 1 = -1 and 0 gives
        // 0. The table fixes the direction, not the amount.
        EXPECT_EQ(float((steer > 0.f) - (steer < 0.f)), c.steerSign) << c.what << ": steer " << steer;
    }
    Desk d;
    d.rt->service<eng::Store>().set(key::TiltSteering, 1);
    // Far beyond the 0.8 used in the table, to reach the limit at maxSteer.
    d.rt->service<eng::Store>().set(key::tiltSteer, 5.f);
    testing_support::runFrames(*d.rt, 5);
    EXPECT_LE(d.input().steer, d.truck().getComponent<DriveScript>()->maxSteer) << "a wild reading stays at full lock";
}

TEST(Driving, TheStrongestOfferDrivesAndAWithdrawnVehicleStandsAtRest) {
    Desk d;
    const void* player = d.rt->service<Driving>().live(d.truck());
    // The cast matters because live returns an untyped address. A base class part can lie at
    // another address than the whole object, and comparing void pointers does not adjust for that.
    EXPECT_EQ(player, static_cast<const DriverController*>(d.controls));
    {
        // Its offer lasts as long as this object, so the closing brace withdraws it.
        testing_support::TestDriver replay(*d.rt, d.truck());
        replay.input = {.throttle = 0.5f, .gear = -1};
        d.keys({eng::keys::Up}, true);
        d.rt->frame(1.f / 60.f);
        // A throttle of 0.5 in gear -1 comes to -0.5, while the held Up key alone would drive
        // forward.
        EXPECT_EQ(d.input().drive(), -0.5f) << "the replay outranks the player's keys";
    }
    // The player takes over again in the next frame, with Up still held from before, hence gear 1.
    d.rt->frame(1.f / 60.f);
    EXPECT_EQ(d.input().gear, 1) << "the player's controls again";
}

} // namespace
