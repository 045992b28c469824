#include "support/MenuDriver.h"

#include "level/LevelHud.h"
#include "platform/bridge/DesktopNative.h"
#include "run/LevelRun.h"

#include <gtest/gtest.h>

#include <algorithm>

using testing_support::click;
using testing_support::runFrames;

namespace {

bool anyCardShown(const eng::DesktopSdk& sdk) {
    return std::any_of(sdk.cards().begin(), sdk.cards().end(), [](const auto& c) { return c.shown; });
}

// Runs frames and reports whether the SDK showed anything in any of them.
bool framesShowACard(eng::Runtime& rt, const eng::DesktopSdk& sdk, int frames) {
    bool shown = false;
    for (int i = 0; i < frames; ++i) {
        rt.frame(1.f / 60.f);
        shown = shown || anyCardShown(sdk) || sdk.modal();
    }
    return shown;
}

// The desktop has no ad network: every placement on the road from the splash
// through a level and its pause menu answers as an unfilled request, nothing
// covers the game and every flow that waits for an answer goes on.
TEST(NoAdNetwork, TheRoadFromTheSplashToAPausedLevelShowsNoAdvertisement) {
    auto rt = testing_support::makeTestRuntime();
    auto& sdk = eng::DesktopNative::install(*rt).sdk();
    ASSERT_TRUE(rt->loadNow("Splash"));
    EXPECT_FALSE(framesShowACard(*rt, sdk, 362));
    ASSERT_EQ(rt->sceneName(), "Main Menu");
    EXPECT_FALSE(framesShowACard(*rt, sdk, 240)); // the banner and float icon come 3 s in
    click(*rt, "Hud/playButton", "Hud/Hud Camera");
    EXPECT_FALSE(framesShowACard(*rt, sdk, 60));
    ASSERT_EQ(rt->sceneName(), "Level Selection");
    click(*rt, "driveBtn");
    EXPECT_FALSE(framesShowACard(*rt, sdk, 120));
    ASSERT_EQ(rt->sceneName(), "Level1");
    auto* hud = rt->find("Hud/Hud Camera")->getComponent<LevelHud>();
    hud->pauseFunction();
    EXPECT_FALSE(framesShowACard(*rt, sdk, 60));
    hud->resumeFunction();
    EXPECT_FALSE(framesShowACard(*rt, sdk, 60));
    // The interstitial asked for on resume failed, so the clock runs again.
    EXPECT_EQ(rt->time().timeScale, 1.f);
    EXPECT_FALSE(rt->service<LevelRun>().halted(Halt::Menu));
}

} // namespace
