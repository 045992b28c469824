/*
 * Runs a small HUD scene frame by frame and checks how the level run, the on-screen controls and
 * the pause menu affect each other. Most tests build a Hud, set rules or store keys, then send
 * finger events or call the run directly. A frame lets the scripts act, and the results are read
 * back from sprites, texts, the store and the time scale. The run and the store are services of
 * the same runtime as the scene, so the order of setting a value, running a frame and checking
 * matters throughout.
 */
#include "support/HudTestSupport.h"
#include "support/LevelRunOf.h"

#include "controls/TruckControls.h"
#include "level/LevelHud.h"
#include "level/PauseMenuScript.h"
#include "monetisation/AdsMgr.h"
#include "run/LevelRun.h"
#include "support/TestDriver.h"

#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextMesh.h"
#include "platform/render/UiText.h"
#include "platform/store/Store.h"
#include "state/GameKeys.h"

#include <gtest/gtest.h>

using hud_test::Fingers;
using hud_test::screenOf;
using hud_test::touchRuntime;

namespace {

// Fixture that owns the runtime. The hud pointer and the references handed out point into that
// runtime, so they must not outlive this object. One frame has already passed when the constructor
// ends, so timers begun by the scene have lost 1/60 s; tests that need exact times call begin()
// again.
struct Hud {
    std::unique_ptr<eng::Runtime> rt;
    LevelHud* hud = nullptr;
    explicit Hud(int level) : rt(touchRuntime("HudLevel", level)) {
        rt->frame(1.f / 60.f); // starts every script
        hud = rt->find("Hud Camera")->getComponent<LevelHud>();
    }
    eng::Store& store() { return rt->service<eng::Store>(); }
    LevelRun& run() { return rt->service<LevelRun>(); }
    DriveScript* truck() { return rt->find("Truck")->getComponent<DriveScript>(); }
    TruckControls* controls() { return hud->controls(); }
    const DriverInput& input() { return testing_support::driverInputOf(*rt, *rt->find("Truck")); }
    // The path is relative to the hud object, whereas at() below takes one relative to the camera.
    // The gear is therefore "gear" here and "hud/gear" there.
    std::string sprite(const std::string& path) {
        return rt->findAny("Hud Camera/hud/" + path)->getComponent<eng::SpriteRenderer>()->sprite;
    }
    glm::vec2 at(const std::string& path) { return screenOf(*rt, "Hud Camera/" + path); }
    Fingers fingers() { return Fingers{*rt}; }
};

TEST(HudLevel, TimeLimitAndLivesComeFromTheLevelsRules) {
    // Three level numbers, one of them negative, must all give the same limit and lives. The
    // number does reach the strip's sprite path unchanged, so -1 asks for "l-1".
    for (int level : {1, 20, -1}) {
        auto rt = touchRuntime("HudLevel");
        // The level has to be in the store before the first frame, because that frame starts the
        // scripts.
        rt->service<eng::Store>().set(key::Level, level);
        rt->frame(1.f / 60.f);
        const LevelRun& run = rt->service<LevelRun>();
        EXPECT_FLOAT_EQ(run.countdown(), 99.f - 1.f / 60.f) << "level " << level;
        EXPECT_EQ(run.lives(), 3) << "level " << level;
        // The countdown is already about 98.98 here. Truncated like the countdown text it would
        // read 98, so this label does not show the truncated time left.
        EXPECT_EQ(rt->findAny("Hud Camera/hud/objective")->getComponent<eng::TextMesh>()->text, " 99 Sec");
        EXPECT_EQ(rt->findAny("Hud Camera/hud/strip")->getComponent<eng::SpriteRenderer>()->sprite,
                  "2D/LevelSelection/Levels Text/l" + std::to_string(level));
    }
}

// Checks the pay for a share of time left. Above 0.9 nothing is written, 0.9 itself already pays
// 150 with 3 stars, and 0.5 pays 120 with 2. At 0 or below the stars become 0 while the earning is
// left as it was.
TEST(LevelRun, EarningBandsTakeTheLowerBandAtTheirBoundaries) {
    struct Case {
        float ratio;
        int earning;
        int star; // -1: not written
    };
    for (Case c : {Case{0.95f, 7, -1}, Case{0.9f, 150, 3}, Case{0.5f, 120, 2}, Case{0.4f, 120, 2}, Case{0.3f, 90, 1},
                   Case{0.01f, 90, 1}, Case{0.f, 7, 0}, Case{-0.2f, 7, 0}}) {
        // No band pays 7 or gives -1 stars, so a value still standing after the call shows that
        // payBands did not write it.
        int earning = 7, star = -1;
        LevelRun::payBands(c.ratio, 1, LevelRules{}.bandPay, earning, star);
        EXPECT_EQ(earning, c.earning) << "ratio " << c.ratio;
        EXPECT_EQ(star, c.star) << "ratio " << c.ratio;
    }
    int earning = 7, star = -1;
    LevelRun::payBands(0.6f, 0, LevelRules{}.bandPay, earning, star);
    EXPECT_EQ(star, -1) << "no stars without a life left";
}

TEST(HudLevel, CountdownTextTruncatesTowardZero) {
    struct Case {
        float before;
        const char* text;
    };
    // These values tell truncation from the other roundings: 0.99 would round to 1, and -0.9 would
    // floor to -1, but both must show 0.
    for (Case c : {Case{1.5f, " 1 s"}, Case{0.99f, " 0 s"}, Case{-0.9f, " 0 s"}, Case{-1.5f, " -1 s"}}) {
        Hud h(21);
        h.run().begin({.timeLimit = c.before, .lives = 3}, false);
        // Calls the HUD's update directly instead of running a frame, so the runtime advances no
        // time between begin() and the text.
        h.hud->update();
        EXPECT_EQ(h.rt->findAny("Hud Camera/timeText")->getComponent<eng::UiText>()->text, c.text)
            << "countdown " << c.before;
    }
}

TEST(HudLevel, TimeBarEmptiesAsTheRunTimerFallsAndAFinishAtHalfTimeEarnsTheMiddleBand) {
    Hud h(1);
    // Fields not named here keep their defaults. With a limit of 228 s the loops below stop at
    // about 171 s and 114 s, which are shares of 0.75 and 0.5.
    h.run().begin({.timeLimit = 228.f}, true);
    h.store().set(key::selection, 0); // no level 1 hints in the way
    eng::Transform& bar = h.rt->findAny("Hud Camera/hud/timeBar")->transform();
    const float dt = 0.1f;
    while (h.run().runTimer() > 228.f * 0.75f) h.rt->frame(dt);
    // One more frame, because the pay follows the share a frame late, as the test of the 0.9
    // crossing below shows.
    h.rt->frame(dt);
    EXPECT_NEAR(bar.localScale().x, 0.75f, 0.01f);
    EXPECT_EQ(h.run().earning(), 150);
    EXPECT_EQ(h.run().star(), 3);
    while (h.run().runTimer() > 228.f * 0.5f) h.rt->frame(dt);
    EXPECT_NEAR(h.run().timeShare(), 0.5f, 0.01f);
    // Lets the run settle in the band at or below 0.5 before the finish. Without this frame the
    // finish could still pay 150 from the band above.
    h.rt->frame(dt);
    EXPECT_NEAR(bar.localScale().x, 0.5f, 0.01f);
    h.run().reachFinish();
    h.rt->frame(dt);
    EXPECT_EQ(LoadRequestProbe::requested, "Game Over");
    EXPECT_EQ(h.store().get(key::GameOver), "LevelComplete");
    EXPECT_EQ(h.store().get(key::Earning), 120);
    EXPECT_EQ(h.store().get(key::star), 2);
}

TEST(LevelRun, OnlyAFinishWithMoreThanNinetyPercentOfTheTimeLeftPaysTheLevelsOwnEarning) {
    for (float left : {0.95f, 0.85f}) {
        Hud h(1);
        // 400 matches none of the band pays of 150, 120 and 90, so the stored earning tells
        // whether the level's own pay or a band's was used.
        h.run().begin({.timeLimit = 228.f, .lives = 1, .earning = 400}, true);
        h.store().set(key::selection, 0);
        while (h.run().runTimer() > 228.f * left) h.rt->frame(0.1f);
        h.run().reachFinish();
        h.rt->frame(0.1f);
        EXPECT_EQ(h.store().get(key::Earning), left > 0.9f ? 400 : 150) << left;
    }
}

// The finishing frame ends with a share of 0.9 or less, yet the level's own 400 is stored. The pay
// is therefore the one settled before that frame's tick, and changing the order of tick, band and
// result would change what a player earns at a boundary.
TEST(LevelRun, AFinishInTheFrameTheShareCrossesIntoABandPaysTheBandBefore) {
    Hud h(1);
    h.run().begin({.timeLimit = 228.f, .lives = 1, .earning = 400}, true);
    h.store().set(key::selection, 0);
    const float dt = 0.1f;
    // Stop one frame short of the share reaching 0.9.
    while ((h.run().runTimer() - 2.f * dt) / 228.f > 0.9f) h.rt->frame(dt);
    EXPECT_EQ(h.run().earning(), 400);
    h.run().reachFinish();
    h.rt->frame(dt);
    EXPECT_LE(h.run().timeShare(), 0.9f);
    EXPECT_EQ(h.store().get(key::GameOver), "LevelComplete");
    EXPECT_EQ(h.store().get(key::Earning), 400);
}

TEST(LevelRun, LevelEndsAndTheLastResultOfAFrameWins) {
    struct Case {
        bool end;
        float countdown;
        int lives;
        const char* result;
        int earning;
    };
    // In the second and third cases the finish and a failure fall in the same frame, and the
    // failure must replace "LevelComplete". The last case fails on time alone, with no finish
    // reached.
    for (Case c : {Case{true, 50.f, 3, "LevelComplete", 150}, Case{true, 0.f, 3, "TimeUp", 0},
                   Case{true, 50.f, 0, "Crash", 0}, Case{false, -1.f, 3, "TimeUp", 0}}) {
        Hud h(21);
        h.run().begin({.timeLimit = c.countdown, .lives = c.lives}, true);
        h.run().setHalt(Halt::Menu, true); // the run timer stands at the limit
        if (c.end) h.run().reachFinish();
        h.rt->frame(1.f / 60.f);
        EXPECT_EQ(LoadRequestProbe::requested, "Game Over");
        eng::Store& s = h.store();
        EXPECT_EQ(s.get(key::GameOver), c.result);
        EXPECT_EQ(s.get(key::Earning), c.earning);
        // A failed run stores zero time as well as zero earning. The completed one stores the full
        // 50 because the halted clock lost nothing; even one tick would leave less than 50.
        EXPECT_EQ(s.get(key::TimeInt), c.earning ? 50 : 0);
        EXPECT_FALSE(h.run().running());
    }
}

TEST(LevelRun, ACrashDuringTheLifeLostPulseCostsNothing) {
    Hud h(21);
    h.run().loseLife();
    EXPECT_EQ(h.run().lives(), 2);
    testing_support::runFrames(*h.rt, 60); // 1 s: the pulse is still on
    h.run().loseLife();
    EXPECT_EQ(h.run().lives(), 2);
    // 80 frames make about 1.33 s since the first crash. The ignored crash at 1 s must not have
    // restarted the pulse, or it would last until 2.2 s and the next crash would cost nothing.
    testing_support::runFrames(*h.rt, 20); // past 1.2 s
    h.run().loseLife();
    EXPECT_EQ(h.run().lives(), 1);
    // The lives label is redrawn by a frame, not by loseLife itself.
    h.rt->frame(1.f / 60.f);
    EXPECT_EQ(h.rt->findAny("Hud Camera/hud/lives")->getComponent<eng::TextMesh>()->text, " x 1");
}

TEST(LevelRun, EachHaltHasItsOwnWriterAndTheClockRunsOnlyWhenNoneHolds) {
    Hud h(21);
    LevelRun& run = h.run();
    // Starts the clock first, so that the halts below are what holds the timer still.
    run.startClock();
    h.rt->frame(0.1f);
    float before = run.runTimer();
    run.setHalt(Halt::Menu, true);
    run.setHalt(Halt::OutOfHands, true);
    h.rt->frame(0.1f);
    run.setHalt(Halt::Menu, false); // the menu closing leaves the truck's halt standing
    h.rt->frame(0.1f);
    // Compared exactly: while a halt holds, not even a tiny step may be taken off.
    EXPECT_EQ(run.runTimer(), before);
    run.setHalt(Halt::OutOfHands, false);
    h.rt->frame(0.1f);
    // Just one 0.1 s frame is missing, so the time spent halted is not caught up afterwards.
    EXPECT_NEAR(run.runTimer(), before - 0.1f, 1e-4f);
}

TEST(HudLevel, PauseFreezesBothTimersAndTheMenuResumesThem) {
    Hud h(21);
    h.run().startClock();
    testing_support::runFrames(*h.rt, 30);
    Fingers f = h.fingers();
    f.tap(1, h.at("hud/pause"));
    EXPECT_TRUE(h.rt->findAny("Hud Camera/pauseMenu")->activeSelf());
    EXPECT_FALSE(h.rt->findAny("Hud Camera/hud")->activeSelf());
    EXPECT_EQ(h.rt->time().timeScale, 0.f);
    EXPECT_TRUE(h.run().halted(Halt::Menu));
    float run = h.run().runTimer(), countdown = h.run().countdown();
    // Two seconds of frames still run while paused. Both timers must stay exactly equal, although
    // the scripts go on being updated.
    testing_support::runFrames(*h.rt, 120);
    EXPECT_EQ(h.run().runTimer(), run);
    EXPECT_EQ(h.run().countdown(), countdown);

    f.down(1, h.at("pauseMenu/resume")); // the menu acts on press
    f.frame();
    EXPECT_EQ(h.rt->time().timeScale, 1.f);
    EXPECT_FALSE(h.run().halted(Halt::Menu));
    EXPECT_FALSE(h.rt->findAny("Hud Camera/pauseMenu")->activeSelf());
    EXPECT_TRUE(h.rt->findAny("Hud Camera/hud")->activeSelf());
    // The finger must still be lifted after the menu has gone, or it would stay down for the rest
    // of the test.
    f.up(1, h.at("pauseMenu/resume"));
    testing_support::runFrames(*h.rt, 60);
    // 60 frames are 1 s; the tolerance of 0.05 s leaves room for the three or so frames spent on
    // touches around the resume.
    EXPECT_NEAR(run - h.run().runTimer(), 1.f, 0.05f);
    EXPECT_NEAR(countdown - h.run().countdown(), 1.f, 0.05f);
}

TEST(HudLevel, LeavingTheGamePausesItAndComingBackKeepsThePauseMenu) {
    Hud h(21);
    testing_support::runFrames(*h.rt, 30);
    h.rt->setFocus(false);
    h.rt->frame(1.f / 60.f);
    EXPECT_TRUE(h.rt->findAny("Hud Camera/pauseMenu")->activeSelf());
    EXPECT_EQ(h.rt->time().timeScale, 0.f);
    // No frame runs between these two calls. Regaining focus must not resume the game, and a pause
    // that worked as a toggle would close the menu on the second loss.
    h.rt->setFocus(true);
    h.rt->setFocus(false); // a second loss while paused changes nothing
    testing_support::runFrames(*h.rt, 10);
    EXPECT_TRUE(h.rt->findAny("Hud Camera/pauseMenu")->activeSelf());
    EXPECT_FALSE(h.rt->findAny("Hud Camera/hud")->activeSelf());
    EXPECT_EQ(h.rt->time().timeScale, 0.f);
}

TEST(HudLevel, PauseMenuLeavesTheLevelWithTimeRunning) {
    struct Case {
        const char* button;
        const char* scene;
    };
    for (Case c : {Case{"pauseMenu/restart", "Level21"}, Case{"pauseMenu/mainMenu", "Main Menu"}}) {
        Hud h(21);
        h.hud->pauseFunction();
        h.rt->frame(1.f / 60.f);
        Fingers f = h.fingers();
        f.down(1, h.at(c.button));
        f.frame();
        // The time scale belongs to the runtime and not to the scene, so a 0 left behind would
        // freeze the scene that is loaded next.
        EXPECT_EQ(h.rt->time().timeScale, 1.f) << c.button;
        EXPECT_EQ(LoadRequestProbe::requested, c.scene) << c.button;
    }
}

// Restarting a level that has no scene goes to the main menu, never to a screen that waits for good.
TEST(HudLevel, RestartOfALevelWithoutASceneGoesToTheMainMenu) {
    Hud h(21);
    h.hud->pauseFunction();
    h.rt->frame(1.f / 60.f);
    Fingers f = h.fingers();
    f.down(1, h.at("pauseMenu/restart"));
    f.frame();
    // Checks the scene the runtime ended up in rather than the one requested, since the request
    // still names the level.
    EXPECT_EQ(h.rt->sceneName(), "Main Menu");
    EXPECT_TRUE(h.rt->lastError().empty()) << h.rt->lastError();
}

TEST(HudLevel, PauseShowsThePatchAdAndAnyPressInTheMenuClosesIt) {
    AdsMgr::resetInstance();
    {
        Hud h(21);
        h.rt->createObject("SDKManager").addComponent<AdsMgr>();
        // The ads component needs this frame to start before the pause calls on it.
        h.rt->frame(1.f / 60.f);
        h.hud->pauseFunction();
        h.rt->frame(1.f / 60.f);
        EXPECT_EQ(h.rt->log().count("显示贴片10001"), 1);
        Fingers f = h.fingers();
        f.down(1, h.at("pauseMenu/panel")); // not one of the three buttons
        f.frame();
        EXPECT_EQ(h.rt->log().count("关闭贴片10001"), 1);
        EXPECT_EQ(h.rt->time().timeScale, 0.f) << "still paused";
        EXPECT_TRUE(h.rt->findAny("Hud Camera/pauseMenu")->activeSelf());
    }
    // The instance is held outside the runtime, so it is reset before the test and again here,
    // once the inner scope has destroyed the runtime.
    AdsMgr::resetInstance();
}

TEST(HudLevel, LevelOneRedPointRisesSevenSecondsAfterDrivingBegins) {
    Hud h(1);
    eng::SceneObject* red = h.rt->findAny("Hud Camera/hud/redPoint");
    float startY = red->transform().localPosition().y;
    testing_support::runFrames(*h.rt, 30);
    EXPECT_EQ(red->transform().localPosition().y, startY) << "nothing before driving";
    h.store().set(key::selection, 1);
    h.rt->frame(1.f / 60.f);
    // The frame that sees 1 moves the key on to 2, and the seven seconds are counted from there.
    EXPECT_EQ(h.store().get(key::selection), 2);
    // Together with the frame above this is 419 frames, or 6.98 s, just short of the rise.
    testing_support::runFrames(*h.rt, 7 * 60 - 2);
    EXPECT_EQ(red->transform().localPosition().y, startY);
    testing_support::runFrames(*h.rt, 30);
    EXPECT_GT(red->transform().localPosition().y, startY);
    testing_support::runFrames(*h.rt, 40); // 8.1 s
    EXPECT_NEAR(red->transform().localPosition().y, 0.8f, 1e-4f);
    testing_support::runFrames(*h.rt, 4 * 60 + 50); // 12.9 s
    // Looked up again by path instead of using red, because the object is removed at about 13 s
    // and the old pointer would then dangle.
    EXPECT_NE(h.rt->findAny("Hud Camera/hud/redPoint"), nullptr);
    testing_support::runFrames(*h.rt, 12); // 13.1 s
    EXPECT_EQ(h.rt->findAny("Hud Camera/hud/redPoint"), nullptr);
}

TEST(HudLevel, AttachedIndicatorFollowsItsKey) {
    Hud h(4);
    eng::SceneObject* attached = h.rt->findAny("Hud Camera/hud/attached");
    EXPECT_FALSE(attached->activeSelf());
    h.store().set(key::attached, 1);
    h.rt->frame(1.f / 60.f);
    EXPECT_TRUE(attached->activeSelf());
    h.store().set(key::attached, 0);
    h.rt->frame(1.f / 60.f);
    EXPECT_FALSE(attached->activeSelf());
}

TEST(HudPedals, GearStepsOnReleaseAndReachesTheTruckAtTheNextPress) {
    Hud h(21);
    Fingers f = h.fingers();
    f.down(1, h.at("hud/gear"));
    f.frame();
    EXPECT_EQ(h.controls()->gear(), 0) << "a press does not change gear";
    f.up(1, h.at("hud/gear"));
    f.frame();
    EXPECT_EQ(h.controls()->gear(), 1);
    EXPECT_EQ(h.sprite("gear"), "2D/GamePlay/Gear1");
    f.tap(1, h.at("hud/gear"));
    // The gears step 0, 1, -1 and back to 0, and the sprites go with them: Gear2 for 0, Gear1 for
    // 1 and Gear3 for -1.
    EXPECT_EQ(h.controls()->gear(), -1);
    EXPECT_EQ(h.sprite("gear"), "2D/GamePlay/Gear3");
    f.tap(1, h.at("hud/gear"));
    EXPECT_EQ(h.controls()->gear(), 0);
    EXPECT_EQ(h.sprite("gear"), "2D/GamePlay/Gear2");
}

TEST(HudPedals, RacePedalDrivesInTheGearItFindsAndSelectsForwardFromNeutral) {
    Hud h(21);
    Fingers f = h.fingers();
    f.down(1, h.at("hud/race"));
    f.frame();
    EXPECT_EQ(h.input().drive(), 1.f) << "the pedal in neutral selects forward";
    EXPECT_TRUE(h.controls()->racePressed());
    EXPECT_EQ(h.sprite("race"), "2D/GamePlay/Race1");
    EXPECT_TRUE(h.rt->findAny("Hud Camera/hud/startHelp")->activeSelf()) << "engine not started";
    f.up(1, h.at("hud/race"));
    f.frame();
    EXPECT_FALSE(h.controls()->racePressed());
    EXPECT_EQ(h.sprite("race"), "2D/GamePlay/Race");

    // One tap is enough because the pedal left the gear in forward, and 1 steps to -1. Had it
    // stayed in neutral, the tap would give 1 and the truck would drive forward below.
    f.tap(1, h.at("hud/gear")); // reverse
    h.truck()->engineStart = 1.f;
    f.down(1, h.at("hud/race"));
    f.frame();
    EXPECT_EQ(h.input().drive(), -1.f);
    EXPECT_FALSE(h.rt->findAny("Hud Camera/hud/startHelp")->activeSelf());
}

TEST(HudPedals, EachPedalIsLetGoOnlyByTheFingerThatPressedIt) {
    Hud h(21);
    Fingers f = h.fingers();
    f.tap(1, h.at("hud/gear")); // forward
    f.down(1, h.at("hud/race"));
    f.down(2, h.at("hud/brake"));
    f.frame();
    ASSERT_EQ(h.input().drive(), 1.f);
    ASSERT_TRUE(h.input().brake);
    // Other fingers lifted over empty space and over a button change nothing.
    for (glm::vec2 where : {glm::vec2{640.f, 400.f}, h.at("hud/race")}) {
        // The second place is the race pedal itself, so a third finger presses and lifts on a
        // pedal that is already held. The hold belongs to the first finger and must survive that.
        f.tap(3, where);
        EXPECT_EQ(h.input().drive(), 1.f);
        EXPECT_TRUE(h.controls()->racePressed());
        EXPECT_TRUE(h.input().brake);
    }
    // The brake's finger lets go of the brake only: the truck drives on.
    f.up(2, h.at("hud/brake"));
    f.frame();
    EXPECT_FALSE(h.input().brake);
    EXPECT_EQ(h.sprite("brake"), "2D/GamePlay/Break");
    EXPECT_EQ(h.input().drive(), 1.f);
    EXPECT_EQ(h.sprite("race"), "2D/GamePlay/Race1");
    // The race finger, slid off the pedal, lets go of the race pedal.
    f.move(1, {640.f, 400.f});
    f.frame();
    // The finger goes up where there is no button, so the release has to be matched by finger and
    // not by position. Otherwise the pedal would stay pressed.
    f.up(1, {640.f, 400.f});
    f.frame();
    EXPECT_EQ(h.input().drive(), 0.f);
    EXPECT_FALSE(h.controls()->racePressed());
    EXPECT_EQ(h.sprite("race"), "2D/GamePlay/Race");
}

TEST(HudButtons, ASecondFingerTapsPauseAndLightWhileTheFirstHoldsTheRacePedal) {
    Hud h(21);
    Fingers f = h.fingers();
    f.tap(1, h.at("hud/gear"));
    f.down(1, h.at("hud/race"));
    f.frame();
    f.tap(2, h.at("hud/light"));
    EXPECT_TRUE(h.input().lights);
    EXPECT_EQ(h.input().drive(), 1.f);
    // Pausing switches off the hud object that holds the pedals, so this also checks that a held
    // pedal keeps its state when its parent goes inactive.
    f.tap(2, h.at("hud/pause"));
    EXPECT_TRUE(h.rt->findAny("Hud Camera/pauseMenu")->activeSelf());
    EXPECT_EQ(h.rt->time().timeScale, 0.f);
    EXPECT_EQ(h.input().drive(), 1.f) << "the race pedal is still held";
    EXPECT_TRUE(h.controls()->racePressed());
}

TEST(HudButtons, LightTogglesOnReleaseAndPauseIsIgnoredWhilePaused) {
    Hud h(21);
    Fingers f = h.fingers();
    f.tap(1, h.at("hud/light"));
    EXPECT_TRUE(h.input().lights);
    f.tap(1, h.at("hud/light"));
    EXPECT_FALSE(h.input().lights);
    // This halt is not the menu's own, yet the pause button must ignore the tap all the same.
    h.run().setHalt(Halt::OutOfHands, true);
    f.tap(1, h.at("hud/pause"));
    EXPECT_FALSE(h.rt->findAny("Hud Camera/pauseMenu")->activeSelf());
}

TEST(HudButtons, CameraCyclesFourViewsTheCabAndTheHighViewAndLeavesTheEventViewAlone) {
    Hud h(21);
    eng::Store& s = h.store();
    // Without a second outside camera the high view leads back to the first.
    for (int want : {1, 2, 3, key::kCabView, key::kHighView, 0, 1}) {
        h.hud->cycleCamera();
        EXPECT_EQ(s.get(key::cam), want);
    }
    // 4 is the event view: switching must leave it in place until something else changes the key.
    s.set(key::cam, 4);
    h.hud->switchCameraFunction();
    EXPECT_EQ(s.get(key::cam), 4);
    // With insideCamera off, switching does nothing even from an ordinary view such as 1.
    h.hud->insideCamera = false;
    s.set(key::cam, 1);
    h.hud->switchCameraFunction();
    EXPECT_EQ(s.get(key::cam), 1);
}

TEST(HudButtons, PauseButtonFunctionPauses) {
    Hud h(21);
    h.hud->pauseBtnFun();
    // Asks for any halt at all, and without a frame in between, so the button's function must take
    // effect at once.
    EXPECT_TRUE(levelRunOf(*h.hud).halted());
    EXPECT_EQ(h.rt->time().timeScale, 0.f);
}

} // namespace
