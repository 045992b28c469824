/*
 * Steps the splash scene frame by frame and checks what makes it give way to the main menu: six
 * seconds of game time, a tap, or the end of a content download. The last two tests cover the
 * recorded scaled time, the screen scaling and the back key. Each test builds its own runtime and
 * reaches input, device and clock through it. Changes to these take effect only in the frames run
 * afterwards, so each check follows a runFrames or frame call, and a scene change gets two frames
 * to happen.
 */
#include "support/TestRuntime.h"

#include "platform/core/Runtime.h"
#include "platform/device/Device.h"
#include "platform/input/Input.h"
#include "state/TimeSinceStart.h"
#include "state/Utils.h"

#include <gtest/gtest.h>

using testing_support::runFrames;

namespace {

TEST(Splash, LoadsMainMenuAfterSixSecondsOfGameTime) {
    struct Case {
        float scale;
        int framesBefore; // frames of 1/60 s that are not yet 6 s of game time
    };
    // At full speed 359 frames make 5.98 s of game time; at half speed 719 frames make 5.99 s.
    // Both stop one frame short of 6 s, so the two further frames cross the limit and let the load
    // happen.
    for (Case c : {Case{1.f, 359}, Case{0.5f, 719}}) {
        auto rt = testing_support::makeTestRuntime();
        ASSERT_TRUE(rt->loadNow("Splash"));
        rt->time().timeScale = c.scale;
        runFrames(*rt, c.framesBefore);
        EXPECT_EQ(rt->sceneName(), "Splash") << "scale " << c.scale;
        runFrames(*rt, 2);
        EXPECT_EQ(rt->sceneName(), "Main Menu") << "scale " << c.scale;
        EXPECT_TRUE(rt->log().contains("scene loaded: Main Menu"));
    }
}

TEST(Splash, ItsProgressBarShowsAndHides) {
    auto rt = testing_support::makeTestRuntime();
    ASSERT_TRUE(rt->loadNow("Splash"));
    eng::ObjectRef bar(rt->findAny("Progress/bar"));
    EXPECT_FALSE(bar->activeSelf());
    runFrames(*rt, 180);
    EXPECT_TRUE(bar->activeSelf());
    EXPECT_GT(bar->transform().localScale().x, 0.4f);
    // 355 frames in all, about 5.92 s: the bar must be hidden again before the splash ends at 6 s.
    runFrames(*rt, 175); // 5.9 s
    EXPECT_FALSE(bar->activeSelf());
}

TEST(Splash, ATapSkipsItAndTheMenuDoesNotTakeTheTapsRelease) {
    auto rt = testing_support::makeTestRuntime();
    rt->service<eng::Input>().setProfile(eng::InputProfile::Touch);
    ASSERT_TRUE(rt->loadNow("Splash"));
    runFrames(*rt, 30);
    auto& in = rt->service<eng::Input>();
    in.feedPointerDown(0, {640.f, 360.f});
    runFrames(*rt, 2);
    EXPECT_EQ(rt->sceneName(), "Main Menu");
    // The finger went down on the splash and lifts at the same point over the menu. Two more
    // frames give a load wrongly started by that release time to show in the scene name.
    in.feedPointerUp(0, {640.f, 360.f});
    runFrames(*rt, 2);
    EXPECT_EQ(rt->sceneName(), "Main Menu");
}

// Files still arriving hold the splash past its time and past a tap, its bar
// shows how far they are, and it ends as soon as they are in.
TEST(Splash, WaitsForTheFilesStillArrivingAndEndsWhenTheyAreIn) {
    auto rt = testing_support::makeTestRuntime();
    auto& device = rt->service<eng::Device>();
    device.setContentProgress(0.25f);
    ASSERT_TRUE(rt->loadNow("Splash"));
    runFrames(*rt, 420); // 7 s
    EXPECT_EQ(rt->sceneName(), "Splash");
    eng::ObjectRef bar(rt->findAny("Progress/bar"));
    EXPECT_TRUE(bar->activeSelf()) << "past the timed fill's own end";
    EXPECT_FLOAT_EQ(rt->findAny("Progress/bar/fill")->transform().localScale().x, 0.25f);
    rt->service<eng::Input>().feedPointerDown(0, {640.f, 360.f});
    runFrames(*rt, 5);
    EXPECT_EQ(rt->sceneName(), "Splash");
    device.setContentProgress(0.9f);
    runFrames(*rt, 1);
    EXPECT_FLOAT_EQ(rt->findAny("Progress/bar/fill")->transform().localScale().x, 0.9f);
    device.setContentProgress(1.f);
    runFrames(*rt, 2);
    EXPECT_EQ(rt->sceneName(), "Main Menu");
}

// On a quick link the splash is over with the download, before its 6 s.
TEST(Splash, FilesThatArriveEarlyEndItEarly) {
    auto rt = testing_support::makeTestRuntime();
    auto& device = rt->service<eng::Device>();
    device.setContentProgress(0.5f);
    ASSERT_TRUE(rt->loadNow("Splash"));
    // One second in, far from the timed end, so only the finished download can explain the change
    // of scene.
    runFrames(*rt, 60);
    device.setContentProgress(1.f);
    runFrames(*rt, 2);
    EXPECT_EQ(rt->sceneName(), "Main Menu");
}

TEST(TimeSinceStart, RecordsScaledTimeAfterTheUpdates) {
    auto rt = testing_support::makeTestRuntime();
    ASSERT_TRUE(rt->loadFromText("t", R"({"objects":[{"name":"o","components":[{"type":"timeSinceStart"}]}]})", "T"));
    // SinceTime is static and outlives the runtime, so a value left by an earlier test must not
    // satisfy the check. 60 frames at half speed then give 0.5 s.
    TimeSinceStart::SinceTime = 0.f;
    rt->time().timeScale = 0.5f;
    runFrames(*rt, 60);
    EXPECT_NEAR(TimeSinceStart::SinceTime, 0.5f, 1e-4f);
}

TEST(Utils, ScalesFromTheDesignScreenAndSeesTheBackKey) {
    auto rt = testing_support::makeTestRuntime();
    auto& device = rt->service<eng::Device>();
    device.setScreenSize({1600.f, 960.f});
    EXPECT_FLOAT_EQ(Utils::getX(device, 400.f), 800.f);
    EXPECT_FLOAT_EQ(Utils::getY(device, 120.f), 240.f);
    // Here the width factor is 1280 / 800 = 1.6 but the height factor is 720 / 480 = 1.5, so this
    // result shows that x follows the width alone.
    device.setScreenSize({1280.f, 720.f});
    EXPECT_NEAR(Utils::getX(device, 800.f), 1280.f, 1e-3f);

    auto& input = rt->service<eng::Input>();
    input.feedKey(eng::keys::Escape, true);
    rt->frame(1.f / 60.f);
    EXPECT_TRUE(Utils::isBackKeyPressed(input));
    rt->frame(1.f / 60.f); // still held, but it went down in the last frame
    EXPECT_FALSE(Utils::isBackKeyPressed(input));
}

} // namespace
