// The music of the front end: one menu theme from the splash through the
// menus, the level's own music, the results' sting, clicks on the buttons,
// and the sound switch over all of it.
#include "support/MenuDriver.h"

#include "state/SoundSetting.h"

#include "platform/audio/Audio.h"
#include "platform/store/Store.h"
#include "state/GameKeys.h"

#include <gtest/gtest.h>

namespace {

using testing_support::click;
using testing_support::runFrames;

constexpr const char* kTheme = "Audio/musicMenu";

TEST(SceneMusic, TheMenuThemePlaysOnAcrossTheMenusWithoutStartingAgain) {
    auto rt = testing_support::makeTestRuntime();
    auto& audio = rt->service<eng::Audio>();
    ASSERT_TRUE(rt->loadNow("Splash"));
    runFrames(*rt, 2);
    EXPECT_EQ(audio.musicClip(), kTheme) << "the splash plays the theme";
    runFrames(*rt, 362);
    ASSERT_EQ(rt->sceneName(), "Main Menu");
    runFrames(*rt, 2);
    const int clicks = audio.playCount("Audio/button");
    click(*rt, "Hud/playButton", "Hud/Hud Camera");
    EXPECT_EQ(audio.playCount("Audio/button"), clicks + 1) << "a button clicks";
    ASSERT_EQ(rt->sceneName(), "Level Selection");
    runFrames(*rt, 2);
    EXPECT_EQ(audio.musicClip(), kTheme);
    EXPECT_EQ(audio.playCount(kTheme), 1) << "splash, main menu and level selection: one theme, started once";

    // A level has its own music; the results stop it for their sting; the menu theme comes back after.
    rt->requestLoad("Level1");
    runFrames(*rt, 2);
    EXPECT_EQ(audio.musicClip(), "Audio/musicLevel");
    auto& s = rt->service<eng::Store>();
    s.set(key::GameOver, "LevelComplete");
    s.set(key::Level, 1);
    rt->requestLoad("Game Over");
    runFrames(*rt, 2);
    EXPECT_EQ(audio.musicClip(), "");
    EXPECT_EQ(audio.playCount("Audio/levelComplete"), 1) << "the results' own sting";
    rt->requestLoad("Main Menu");
    runFrames(*rt, 2);
    EXPECT_EQ(audio.musicClip(), kTheme);

    // The sound switch silences the theme and every click, and gives them back where they are.
    EXPECT_FALSE(SoundSetting::toggle(*rt));
    EXPECT_TRUE(audio.muted());
    rt->requestLoad("Mode Selection");
    runFrames(*rt, 2);
    EXPECT_EQ(audio.musicClip(), kTheme) << "muted, not stopped";
    EXPECT_TRUE(SoundSetting::toggle(*rt));
    EXPECT_FALSE(audio.muted());
}

} // namespace
