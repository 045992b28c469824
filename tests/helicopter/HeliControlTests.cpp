/*
 * Flies the helicopter close to the ground and into a wall, and checks the limit on descents, the
 * crash and the altitude readout. Input goes through the real controls where they matter, while
 * airborne sets the starting height. The height above the ground is read from key::raydis, which
 * is 0.9 less than the helicopter's own height. The crash tests depend on the lives left: with one
 * life a crash ends the level and changes the scene, with two the level goes on and the stopped
 * helicopter can still be examined.
 */
#include "helicopter/HeliControlCS.h"
#include "level/LevelHud.h"
#include "run/LevelRun.h"
#include "support/HeliTestSupport.h"
#include "support/HudTestSupport.h"
#include "support/LevelRunOf.h"

#include "platform/render/UiText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using heli_test::Flight;

namespace {

// The helicopter's sensors sit this far below its origin.
constexpr float kSensorDrop = 0.9f;

// Holds "descend" through the real controls of the profile: the down arrow
// on the desktop, a finger on the pad's "down" button on a phone.
void holdDescend(Flight& f, bool touch, bool down) {
    if (!touch) return f.input().feedKey(eng::keys::Down, down);
    // Press and release use the same finger number, 0, so the release ends the press made by the
    // earlier call.
    glm::vec2 p = hud_test::screenOf(*f.rt, "Hud/Controls/Helicopter Controls/Pad/down");
    if (down) f.input().feedPointerDown(0, p);
    else f.input().feedPointerUp(0, p);
}

TEST(HeliDescent, CannotStartAtOneUnitOrLessButGoesOnOnceBegun) {
    for (bool touch : {false, true}) {
        const std::string how = touch ? "pad" : "keys";
        {
            Flight f("HeliFlight", touch ? eng::InputProfile::Touch : eng::InputProfile::DesktopHost);
            f.run(30); // settled on the ground
            ASSERT_LE(f.store().get(key::raydis), 1.f);
            const float y = f.position().y;
            // On the ground the reading is already 1 or less, so the hold is refused for as long
            // as it lasts: up stays 0 and the height does not change.
            holdDescend(f, touch, true);
            f.run(60);
            EXPECT_FLOAT_EQ(f.store().get(key::up), 0.f) << how;
            EXPECT_NEAR(f.position().y, y, 0.05f) << how;
        }
        {
            Flight f("HeliFlight", touch ? eng::InputProfile::Touch : eng::InputProfile::DesktopHost);
            f.run(1);
            // A height of 2.9 gives a reading of 2, above the limit of 1, so a descent may begin
            // here.
            f.airborne(2.f + kSensorDrop);
            f.run(1);
            holdDescend(f, touch, true);
            float yBelowOne = 0.f;
            bool wentBelow = false;
            // Stops at the first frame with a reading of 1 or less, where a new descent could no
            // longer begin. Five more frames then show that this one, already begun, keeps going
            // at -0.4.
            for (int i = 0; i < 200 && !wentBelow; ++i) {
                f.run(1);
                if (f.store().get(key::raydis) <= 1.f) {
                    wentBelow = true;
                    yBelowOne = f.position().y;
                }
            }
            ASSERT_TRUE(wentBelow) << how;
            f.run(5);
            EXPECT_FLOAT_EQ(f.store().get(key::up), -0.4f) << how << ": the descent goes on while held";
            EXPECT_LT(f.position().y, yBelowOne - 0.05f) << how;
            holdDescend(f, touch, false);
            f.run(2);
            EXPECT_FLOAT_EQ(f.store().get(key::up), 0.f) << how;
        }
    }
}

// Flies straight ahead into the wall; returns whether the crash showed.
bool flyIntoTheWall(Flight& f) {
    f.run(1);
    f.airborne(5.f);
    // Held as a reference and tested before each use, because the level may end during the flight
    // and take the object away with its scene.
    eng::ObjectRef crash(f.rt->findAny("Helicopter/Crash"));
    EXPECT_FALSE(crash->activeSelf());
    f.input().feedKey(eng::keys::W, true);
    // The 3000 frames only stop a flight that never hits; normally the crash ends the loop.
    for (int i = 0; i < 3000 && crash && !crash->activeSelf(); ++i) f.run(1);
    return crash && crash->activeSelf();
}

TEST(HeliCrash, AnObstacleShowsTheCrashStopsTheHelicopterVibratesAndTakesALife) {
    Flight f;
    auto* hud = f.rt->find("Hud Camera")->getComponent<LevelHud>();
    f.run(1);
    levelRunOf(*hud).begin({.timeLimit = 99.f, .lives = 2}, true); // so that the level goes on after the crash
    ASSERT_TRUE(flyIntoTheWall(f));
    EXPECT_EQ(levelRunOf(*hud).lives(), 1);
    EXPECT_EQ(f.rt->service<eng::Device>().vibrations(), 1);
    EXPECT_TRUE(f.body().isKinematic());
    const glm::vec3 at = f.position();
    // The helicopter has to stop before z 40, while the test with the untagged wall takes 45 as
    // beyond it.
    EXPECT_LT(at.z, 40.f);
    f.run(60);
    EXPECT_LT(glm::distance(f.position(), at), 1e-4f) << "stopped where it hit";
}

TEST(HeliCrash, WithItsOneLifeGoneTheLevelEndsAsACrash) {
    Flight f;
    f.run(1);
    f.airborne(5.f);
    f.input().feedKey(eng::keys::W, true);
    // Watches the scene name, since with one life the crash leads to another scene. The helicopter
    // goes with the old one, so only the store and the runtime are read after this loop.
    for (int i = 0; i < 3000 && f.rt->sceneName() == "HeliFlight"; ++i) f.run(1);
    EXPECT_EQ(f.rt->service<eng::Device>().vibrations(), 1);
    EXPECT_EQ(f.store().get(key::GameOver), "Crash");
    EXPECT_EQ(f.rt->sceneName(), "Game Over");
}

TEST(HeliCrash, AnythingNotTaggedAsAnObstacleIsNoCrash) {
    Flight f;
    f.run(1);
    // Only the tag changes and the wall stays where it is, so the tag alone decides what counts as
    // a crash.
    f.rt->find("Wall")->setTag("Untagged");
    f.airborne(5.f);
    f.input().feedKey(eng::keys::W, true);
    f.run(600);
    EXPECT_GT(f.position().z, 45.f) << "flew through the wall";
    EXPECT_FALSE(f.rt->findAny("Helicopter/Crash")->activeSelf());
    EXPECT_EQ(f.rt->service<LevelRun>().lives(), 1);
}

struct ReadoutCase {
    float distance;
    const char* text;
};

TEST(HeliAltitude, ReadsTheHeightInWholeMetresAndKeepsItOverEmptySpace) {
    // The fraction is cut off and not rounded: 40.99 reads 40 and 0.5 reads 0. The text begins
    // with a space.
    const std::vector<ReadoutCase> cases = {{14.5f, " 14 m"}, {1.5f, " 1 m"}, {0.5f, " 0 m"}, {40.99f, " 40 m"}};
    for (const ReadoutCase& c : cases) {
        Flight f;
        f.run(1);
        // Adding the drop back makes the sensors read the wanted distance: for 14.5 the helicopter
        // goes to 15.4.
        f.airborne(c.distance + kSensorDrop);
        f.run(1);
        auto* hud = f.rt->find("Hud Camera")->getComponent<LevelHud>();
        EXPECT_EQ(hud->Altitude->text, c.text) << c.distance;
        EXPECT_NEAR(f.store().get(key::raydis), c.distance, 1e-3f);
        // Past the edge of the ground nothing lies below.
        f.heli->transform().setPosition({1000.f, 30.f, 0.f});
        // With nothing below to measure, the text and raydis both keep their last values and do
        // not fall to zero.
        f.run(1);
        EXPECT_EQ(hud->Altitude->text, c.text) << c.distance << " over empty space";
        EXPECT_NEAR(f.store().get(key::raydis), c.distance, 1e-3f);
    }
}

TEST(HeliControl, UpBtnHandsTheBodyBackToPhysics) {
    Flight f;
    f.run(1);
    f.airborne(20.f);
    // Written straight to the store, so the key alone has to release the body, without a button
    // press.
    f.store().set(key::upBtn, 1);
    f.rt->findAny("Hud/Controls/Helicopter Controls")->setActive(false); // the pointer buttons would clear it
    f.run(1);
    EXPECT_FALSE(f.body().isKinematic());
}

} // namespace
