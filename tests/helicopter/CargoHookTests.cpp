/*
 * Checks how a cargo load is picked up, carried, dropped or crashed, with the helicopter set in
 * place by position instead of flown. Each test builds a Hook, which loads the scene, then moves
 * the helicopter or calls a trigger handler directly, runs some frames and reads the result.
 * Results come from the scene objects shown or hidden, the keys in the store and the level run
 * behind the HUD. A move reaches triggers and joints only once frames have run, so a run comes
 * before the checks.
 */
#include "helicopter/CargoHook.h"
#include "helicopter/PickUpMarker.h"
#include "level/LevelHud.h"
#include "support/HeliTestSupport.h"
#include "support/LevelRunOf.h"

#include "platform/physics/Collider.h"
#include "platform/physics/FixedJoint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>

using heli_test::Flight;

namespace {

// The hook hangs this far below the helicopter's origin.
const glm::vec3 kHookOffset{0.f, -3.4f, 0.1f};

// The helicopter scene with its load, hook-up script and HUD looked up. joint and hud are plain
// pointers into the scene, so they must not be used once the level has ended and another scene is
// loaded.
struct Hook : Flight {
    eng::ObjectRef load;
    CargoHook* joint = nullptr;
    LevelHud* hud = nullptr;

    explicit Hook(int level = 7, const std::string& sceneText = {})
        : Flight(sceneText.empty() ? "HeliHook" : "", eng::InputProfile::DesktopHost, level) {
        // With sceneText the base gets an empty scene name and the text is loaded here instead, so
        // heli has to be looked up again before anything uses it.
        if (!sceneText.empty()) {
            rt->loadFromText("HeliHook variant", sceneText, "HeliHook");
            heli = rt->find("Helicopter");
        }
        load.reset(rt->find("Load"));
        joint = load->getComponent<CargoHook>();
        hud = rt->find("Hud Camera")->getComponent<LevelHud>();
        // One frame runs first so that the scripts have started. Once kinematic, the helicopter is
        // not moved by gravity or by the pull of the load.
        run(1);
        body().setKinematic(true);
    }
    // Puts the hook at a point, the helicopter above it.
    void hookAt(glm::vec3 p) { heli->transform().setPosition(p - kHookOffset); }
    // The hook goes 3.4 above the load's origin. hookAt takes off the offset, so the helicopter
    // itself ends up at the load's position plus (0, 6.8, -0.1).
    void hookInTheLoadsVolume() { hookAt(load->transform().position() + glm::vec3(0.f, 3.4f, 0.f)); }
    int joints() { return int(load->getComponents<eng::FixedJoint>().size()); }
    // Reads the object's own flag, whatever its parents are. The path must name an existing
    // object, so a destroyed hook is tested with findAny instead.
    bool shown(const char* path) { return rt->findAny(path)->activeSelf(); }
    eng::Collider& colliderOf(const char* path) { return *rt->findAny(path)->getComponent<eng::Collider>(); }
};

TEST(CargoHook, TheHookTouchingTheLoadJoinsItStartsTheClockAndRaisesTheSigns) {
    Hook h(1); // level 1 also runs its hints; the clock starts with the hook-up alone
    EXPECT_FALSE(levelRunOf(*h.hud).clockStarted());
    EXPECT_TRUE(h.shown("Load/Ring"));
    EXPECT_TRUE(h.shown("Load/Start Beam"));
    EXPECT_FALSE(h.shown("Drop Zone/Beam"));
    h.hookInTheLoadsVolume();
    h.run(2);
    ASSERT_EQ(h.joints(), 1);
    EXPECT_TRUE(h.joint->hooked());
    EXPECT_TRUE(levelRunOf(*h.hud).clockStarted());
    EXPECT_FALSE(h.shown("Load/Ring"));
    EXPECT_FALSE(h.shown("Load/Start Beam"));
    EXPECT_TRUE(h.shown("Drop Zone/Beam"));
    EXPECT_EQ(h.store().get(key::attached), 1);
    EXPECT_TRUE(h.shown("Hud/Controls/Attached"));
    // The sign stays up for about two seconds, and 2.1 seconds of frames end just past that.
    h.run(int(2.1f / heli_test::kStep));
    EXPECT_EQ(h.store().get(key::attached), 0);
    EXPECT_FALSE(h.shown("Hud/Controls/Attached"));

    // Carried: the load goes where the helicopter goes.
    const glm::vec3 before = h.load->transform().position();
    // 100 frames of 0.1 up and 0.05 forward add up to 10 and 5. The 0.3 allowed below leaves room
    // for the load to lag on its joint.
    for (int i = 0; i < 100; ++i) {
        h.heli->transform().translate({0.f, 0.1f, 0.05f}, eng::Space::World);
        h.run(1);
    }
    glm::vec3 moved = h.load->transform().position() - before;
    EXPECT_NEAR(moved.y, 10.f, 0.3f);
    EXPECT_NEAR(moved.z, 5.f, 0.3f);
}

TEST(CargoHook, ASecondEntryOfTheHookNeitherAddsAJointNorPinsTheLoad) {
    Hook h;
    h.hookInTheLoadsVolume();
    h.run(2);
    ASSERT_TRUE(h.joint->hooked());
    // Cleared by hand after the first hook-up, so that a second one would show by raising it
    // again.
    h.store().set(key::GreenSign, 0);
    // The hook is already inside the volume, so the handler is called directly to give it a second
    // entry.
    h.joint->onTriggerEnter(h.colliderOf("Helicopter/hook"));
    h.run(1);
    EXPECT_EQ(h.joints(), 1);
    EXPECT_EQ(h.store().get(key::GreenSign), 0) << "no second hook-up";
    const float y = h.load->transform().position().y;
    // A pinned load would stay behind. Joined to the helicopter it rises 50 times 0.1, which is 5.
    for (int i = 0; i < 50; ++i) {
        h.heli->transform().translate({0.f, 0.1f, 0.f}, eng::Space::World);
        h.run(1);
    }
    EXPECT_NEAR(h.load->transform().position().y - y, 5.f, 0.3f);
}

TEST(CargoHook, TheDropDestroysTheHookLetsTheLoadFallAndCompletesTheLevelTwoSecondsLater) {
    Hook h;
    h.hookInTheLoadsVolume();
    h.run(2);
    // Carried over the middle of the drop zone, then let down slowly.
    const glm::vec3 pad = h.rt->find("Drop Zone")->transform().position();
    h.hookAt(pad + glm::vec3(0.f, 12.f, 0.f));
    h.run(2);
    // The hook starts 12 above the pad and sinks 0.05 a frame. 400 frames allow 20 units, and the
    // loop ends as soon as the hook is destroyed.
    for (int i = 0; i < 400 && h.rt->findAny("Helicopter/hook"); ++i) {
        h.heli->transform().translate({0.f, -0.05f, 0.f}, eng::Space::World);
        h.run(1);
    }
    EXPECT_EQ(h.rt->findAny("Helicopter/hook"), nullptr) << "the hook body is gone";
    EXPECT_FALSE(h.shown("Drop Zone/Beam"));
    // Long enough for the freed load to land, yet short of the delay before the level completes,
    // which the finishReached check relies on.
    h.run(50);
    EXPECT_NEAR(h.load->transform().position().y, pad.y + 0.3f, 0.1f) << "fell free onto the pad";
    EXPECT_FALSE(levelRunOf(*h.hud).finishReached());
    h.run(int(1.5f / heli_test::kStep));
    EXPECT_EQ(h.store().get(key::GameOver), "LevelComplete");
}

TEST(CargoHook, ALoadReachingTheDropZoneUnhookedAlsoTakesTheHook) {
    Hook h;
    // No hook-up comes first: the load's handler is given the drop zone's collider directly, so
    // the drop has to work without a joint.
    h.joint->onTriggerEnter(h.colliderOf("Drop Zone/Cube2"));
    h.run(1);
    EXPECT_EQ(h.rt->findAny("Helicopter/hook"), nullptr);
    // From level 6 on the clock runs from the start, so the level completes.
    h.run(int(2.1f / heli_test::kStep));
    EXPECT_EQ(h.store().get(key::GameOver), "LevelComplete");
}

TEST(CargoHook, OtherObjectsEnteringTheLoadOrAMarkerChangeNothing) {
    Hook h;
    // The crate is neither the hook, the helicopter nor the drop zone. Both handlers have to tell
    // this from the collider they are given.
    h.joint->onTriggerEnter(h.colliderOf("Crate"));
    h.rt->find("Pick-up Marker")->getComponent<PickUpMarker>()->onTriggerEnter(h.colliderOf("Crate"));
    h.run(1);
    EXPECT_EQ(h.joints(), 0);
    EXPECT_TRUE(h.shown("Load/Ring"));
    EXPECT_EQ(h.store().get(key::attached), 0);
    EXPECT_NE(h.rt->findAny("Helicopter/hook"), nullptr);
    EXPECT_TRUE(h.shown("Pick-up Marker/Arrow"));
    EXPECT_EQ(h.store().get(key::grab), 0);
}

// The marker raises its key; the HUD raises its hint sign for it (in every
// helicopter level) and takes the key back.
TEST(WayMarkers, TheHelicopterFlyingThroughHidesTheArrowAndRaisesTheHint) {
    // A marker with the store key it sets and the LevelHud member that holds its hint sign, so one
    // loop body covers both markers.
    struct MarkerCase {
        const char* marker;
        key::Int reached;
        eng::ObjectRef LevelHud::*sign;
    };
    for (MarkerCase c : {MarkerCase{"Pick-up Marker", key::grab, &LevelHud::GrabPoint},
                         MarkerCase{"Drop Marker", key::Drop, &LevelHud::DropSign}}) {
        Hook h;
        eng::SceneObject* marker = h.rt->find(c.marker);
        // Start values beyond any real height, so the first frame replaces both.
        float lowest = 1e9f, highest = -1e9f;
        // The 100 frames have to take in a full swing, from 13 up to 14.2, or the measured range
        // would come out too small.
        for (int i = 0; i < 100; ++i) {
            h.run(1);
            float y = marker->transform().position().y;
            lowest = std::min(lowest, y);
            highest = std::max(highest, y);
        }
        EXPECT_NEAR(highest - lowest, 1.2f, 0.05f) << c.marker << " bobs";
        EXPECT_NEAR(lowest, 13.f, 0.05f) << c.marker;
        EXPECT_EQ(h.store().get(c.reached), 0);
        eng::SceneObject* sign = (h.hud->*c.sign).get();
        ASSERT_TRUE(sign);
        const float signFrom = sign->transform().localPosition().y;
        h.heli->transform().setPosition(marker->transform().position());
        h.run(2);
        EXPECT_FALSE(h.shown((std::string(c.marker) + "/Arrow").c_str())) << c.marker;
        EXPECT_EQ(h.store().get(c.reached), 0) << c.marker << ": the HUD took its key for the hint";
        // Moved well away, with 130 frames for the sign to finish its rise. The arrow must stay
        // hidden although the helicopter has left.
        h.heli->transform().setPosition({0.f, 30.f, -60.f});
        h.run(130);
        // A sign that started at 0.8 would pass the next check without moving.
        EXPECT_NE(signFrom, 0.8f);
        EXPECT_NEAR(sign->transform().localPosition().y, 0.8f, 1e-3f) << c.marker << ": its hint rose";
        EXPECT_FALSE(h.shown((std::string(c.marker) + "/Arrow").c_str())) << c.marker << " stays hidden";
    }
}

TEST(CargoLoad, TouchingTheGroundEndsTheLevelAsACrashOneSecondLater) {
    Hook h;
    h.hookInTheLoadsVolume();
    h.run(2);
    // Still hooked, the load is carried clear of what it stood on before it is released.
    h.heli->transform().translate({0.f, 6.f, 20.f}, eng::Space::World);
    h.run(2);
    // Let go over open ground.
    h.rt->destroy(h.rt->findAny("Helicopter/hook"));
    eng::ObjectRef crash(h.rt->findAny("Load/Crash"));
    for (int i = 0; i < 200 && !crash->activeSelf(); ++i) h.run(1);
    ASSERT_TRUE(crash->activeSelf());
    // At 0.9 seconds after the crash shows, the level must still be on. Another 0.2 makes 1.1,
    // past the one-second delay.
    h.run(int(0.9f / heli_test::kStep));
    EXPECT_NE(h.rt->sceneName(), "Game Over");
    h.run(int(0.2f / heli_test::kStep));
    EXPECT_EQ(h.store().get(key::GameOver), "Crash");
}

TEST(CargoLoad, OnlyTheNamesOfGroundCount) {
    std::ifstream in(std::string(TRUNDLO_TEST_FIXTURES) + "/scenes/HeliHook.json");
    const std::string fixture((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Without this name in the text, the find below would return npos and replace would throw.
    ASSERT_NE(fixture.find("\"Pickup Pad\""), std::string::npos);
    struct NameCase {
        const char* name;
        bool crashes;
    };
    // What the load rests on from the start, tagged as an obstacle either way.
    for (NameCase c : {NameCase{"Road", true}, NameCase{"Crate Stack", false}}) {
        std::string text = fixture;
        // The 12 characters replaced are the name with its two quotes. The new text adds a tag
        // after the name, so both cases carry the same tag and differ by name alone.
        text.replace(text.find("\"Pickup Pad\""), 12, std::string("\"") + c.name + "\", \"tag\": \"Hardle\"");
        Hook h(7, text);
        // The load touches its support from the start, so 0.8 seconds fall before the one-second
        // delay ends and 0.4 more, 1.2 in all, fall after it.
        h.run(int(0.8f / heli_test::kStep));
        EXPECT_NE(h.store().get(key::GameOver), "Crash") << c.name << ": not before a second";
        h.run(int(0.4f / heli_test::kStep));
        EXPECT_EQ(h.store().get(key::GameOver) == "Crash", c.crashes) << c.name;
    }
}

} // namespace
