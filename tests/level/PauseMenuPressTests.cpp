#include "support/HudTestSupport.h"
#include "support/MenuDriver.h"

#include "level/LevelHud.h"

#include "platform/input/Input.h"

#include <gtest/gtest.h>

namespace {

// The pause menu acts on press and may load the main menu at once; the
// release of that press, wherever it lands, presses nothing there. A new
// click on the main menu works as ever. In both profiles the mouse is a finger too.
class PauseMenuPress : public testing::TestWithParam<eng::InputProfile> {};

TEST_P(PauseMenuPress, ThePressThatLeavesForTheMainMenuPressesNothingThere) {
    auto rt = testing_support::makeTestRuntime();
    rt->service<eng::Input>().setProfile(GetParam());
    ASSERT_TRUE(rt->loadNow("Level1"));
    testing_support::runFrames(*rt, 3);
    rt->find("Hud/Hud Camera")->getComponent<LevelHud>()->pauseFunction();
    rt->frame(1.f / 60.f);
    auto& in = rt->service<eng::Input>();
    in.feedPointerDown(eng::Input::kPrimary,
                       hud_test::screenOf(*rt, "Hud/Pause Menu/Main Menu Button", "Hud/Hud Camera"));
    testing_support::runFrames(*rt, 3);
    ASSERT_EQ(rt->sceneName(), "Main Menu");

    glm::vec2 play = testing_support::screenPointOf(*rt, "Hud/playButton", "Hud/Hud Camera");
    in.feedPointerMove(eng::Input::kPrimary, play);
    rt->frame(1.f / 60.f);
    in.feedPointerUp(eng::Input::kPrimary, play);
    testing_support::runFrames(*rt, 3);
    EXPECT_EQ(rt->sceneName(), "Main Menu");

    testing_support::clickAt(*rt, play);
    testing_support::runFrames(*rt, 2);
    EXPECT_EQ(rt->sceneName(), "Level Selection");
}

INSTANTIATE_TEST_SUITE_P(Profiles, PauseMenuPress,
                         testing::Values(eng::InputProfile::DesktopHost, eng::InputProfile::Touch));

} // namespace
