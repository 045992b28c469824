#include "support/HudTestSupport.h"
#include "support/MenuDriver.h"

#include "level/LevelHud.h"
#include "platform/bridge/DesktopNative.h"
#include "platform/input/MenuFocus.h"
#include "run/LevelRun.h"
#include "vehicles/DriveScript.h"

#include <gtest/gtest.h>

using testing_support::click;
using testing_support::runFrames;

namespace {

// The desktop as a player starts it: the SDK stand-in answers (its quit
// confirmation included), keys and mouse drive.
struct Desktop {
    std::unique_ptr<eng::Runtime> rt = testing_support::makeTestRuntime();
    eng::DesktopSdk* sdk = &eng::DesktopNative::install(*rt).sdk();
    eng::Input& in = rt->service<eng::Input>();

    Desktop() {
        in.setProfile(eng::InputProfile::DesktopHost);
        rt->service<eng::Device>().setPlatformCode(eng::platform::DesktopHost);
    }
    // A press of a key: down for a few frames, then let go.
    void press(eng::Key k, int held = 5) {
        in.feedKey(k, true);
        runFrames(*rt, held);
        in.feedKey(k, false);
        runFrames(*rt, 2);
    }
    bool quitAsked() const {
        for (auto& d : sdk->dialogs())
            if (d.kind == eng::DesktopSdk::DialogKind::Quit) return true;
        return false;
    }
};

// Each press of back goes one screen back, only the main menu asks to quit,
// and a second back there closes the question again.
TEST(OnePressOneAction, BackGoesOneScreenBackAndOnlyTheMainMenuAsksToQuit) {
    Desktop d;
    ASSERT_TRUE(d.rt->loadNow("Splash"));
    runFrames(*d.rt, 362);
    ASSERT_EQ(d.rt->sceneName(), "Main Menu");
    click(*d.rt, "Hud/playButton", "Hud/Hud Camera");
    runFrames(*d.rt, 2);
    ASSERT_EQ(d.rt->sceneName(), "Level Selection");
    d.press(eng::keys::Escape, 30); // held: still one screen
    EXPECT_EQ(d.rt->sceneName(), "Main Menu");
    EXPECT_FALSE(d.quitAsked());

    click(*d.rt, "Hud/Modes", "Hud/Hud Camera");
    runFrames(*d.rt, 2);
    ASSERT_EQ(d.rt->sceneName(), "Mode Selection");
    d.press(eng::keys::Escape, 30);
    EXPECT_EQ(d.rt->sceneName(), "Main Menu");
    EXPECT_FALSE(d.quitAsked());

    click(*d.rt, "Hud/Trucks", "Hud/Hud Camera");
    runFrames(*d.rt, 2);
    ASSERT_EQ(d.rt->sceneName(), "Truck Selection");
    click(*d.rt, "selectButton");
    runFrames(*d.rt, 2);
    ASSERT_EQ(d.rt->sceneName(), "Level Selection");
    d.press(eng::keys::Escape);
    EXPECT_EQ(d.rt->sceneName(), "Truck Selection");
    d.press(eng::keys::Escape);
    EXPECT_EQ(d.rt->sceneName(), "Main Menu");
    EXPECT_FALSE(d.quitAsked());

    d.press(eng::keys::Escape);
    EXPECT_TRUE(d.quitAsked());
    EXPECT_FALSE(d.rt->quitRequested());
    d.press(eng::keys::Escape);
    EXPECT_FALSE(d.quitAsked());
    EXPECT_EQ(d.rt->sceneName(), "Main Menu");
}

struct InLevel : Desktop {
    LevelHud* hud = nullptr;
    DriveScript* truck = nullptr;
    InLevel() {
        EXPECT_TRUE(rt->loadNow("Level1"));
        runFrames(*rt, 120); // the look at the load
        hud = rt->find("Hud Camera")->getComponent<LevelHud>();
        truck = rt->find("Truck1")->getComponent<DriveScript>();
        in.feedKey(eng::keys::Up, true);
        runFrames(*rt, 240);
    }
    bool paused() const { return hud->pauseMenu->activeSelf(); }
    // Whether truck and clock stand still over a second of frames.
    bool standsStill() {
        const glm::vec3 at = truck->transform().position();
        const float clock = rt->service<LevelRun>().runTimer();
        runFrames(*rt, 60);
        return glm::distance(at, truck->transform().position()) < 1e-3f && rt->service<LevelRun>().runTimer() == clock;
    }
};

// Back in a level pauses it: the truck, held at speed, and the clock stop
// and stay stopped; back again resumes. Nothing asks to quit.
TEST(OnePressOneAction, BackInALevelPausesTruckAndClock) {
    InLevel l;
    ASSERT_GT(l.truck->speedKmh, 20.f);
    EXPECT_FALSE(l.standsStill());
    l.press(eng::keys::Escape, 20);
    EXPECT_TRUE(l.paused());
    EXPECT_TRUE(l.standsStill());
    EXPECT_FALSE(l.quitAsked());
    l.press(eng::keys::Escape);
    EXPECT_FALSE(l.paused());
    EXPECT_FALSE(l.standsStill());
}

// A window that loses focus, or is hidden, pauses the level; it stays
// paused when the focus comes back, until the player resumes.
TEST(OnePressOneAction, LosingFocusPausesUntilThePlayerResumes) {
    InLevel l;
    l.rt->setFocus(false);
    runFrames(*l.rt, 2);
    l.rt->setFocus(true);
    runFrames(*l.rt, 2);
    EXPECT_TRUE(l.paused());
    EXPECT_TRUE(l.standsStill());
}

// The pause menu answers the arrows and Enter like every other menu.
TEST(OnePressOneAction, ThePauseMenuAnswersArrowsAndEnter) {
    InLevel l;
    l.in.feedKey(eng::keys::Up, false);
    l.press(eng::keys::P);
    ASSERT_TRUE(l.paused());
    auto* focus = l.rt->findAny("Hud/Pause Menu")->getComponent<eng::MenuFocus>();
    ASSERT_NE(focus, nullptr);
    // The first arrow shows the focus on a button, never on the panel behind them.
    l.press(eng::keys::Up, 1);
    ASSERT_TRUE(focus->focused());
    EXPECT_NE(focus->focused()->name(), "Panel");
    // Up until the resume button, at the top, holds the focus; then Enter.
    for (int i = 0; i < 6 && !(focus->focused() && focus->focused()->name() == "Resume Button"); ++i)
        l.press(eng::keys::Up, 1);
    ASSERT_TRUE(focus->focused());
    ASSERT_EQ(focus->focused()->name(), "Resume Button");
    l.press(eng::keys::Return, 1);
    runFrames(*l.rt, 3);
    EXPECT_FALSE(l.paused());
}

} // namespace
