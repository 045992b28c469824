#include "support/MenuDriver.h"

#include "level/LevelLocks.h"
#include "menus/TruckSelectionScript.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/store/Store.h"
#include "state/GameKeys.h"

#include <gtest/gtest.h>

using testing_support::click;
using testing_support::meshText;
using testing_support::runFrames;

namespace {

// FREE DRIVE picked in the mode selection is still the choice after the
// truck and the level selection: DRIVE starts the free drive. PLAY on the
// main menu is the career.
TEST(ChoicesKept, FreeDriveChosenInTheModesSurvivesTheLevelSelection) {
    auto rt = testing_support::makeTestRuntime();
    ASSERT_TRUE(rt->loadNow("Main Menu"));
    runFrames(*rt, 2);
    click(*rt, "Hud/Modes", "Hud/Hud Camera");
    runFrames(*rt, 2);
    click(*rt, "Free Mode/freemodeButton");
    runFrames(*rt, 2);
    ASSERT_EQ(rt->sceneName(), "Truck Selection");
    click(*rt, "selectButton");
    runFrames(*rt, 2);
    ASSERT_EQ(rt->sceneName(), "Level Selection");
    EXPECT_EQ(rt->service<eng::Store>().get(key::Level), 0);
    // The screen shows the free drive as the choice, not level 1.
    auto freeDriveSprite = [&] { return rt->findAny("Free Drive")->getComponent<eng::SpriteRenderer>()->sprite; };
    EXPECT_EQ(freeDriveSprite(), "2D/Buttons/FreeDriveChosen");
    EXPECT_GT(rt->findAny("Free Drive")->transform().localScale().x, 1.f);
    click(*rt, "driveBtn");
    EXPECT_EQ(rt->sceneName(), "Level0");

    ASSERT_TRUE(rt->loadNow("Main Menu"));
    runFrames(*rt, 2);
    click(*rt, "Hud/playButton", "Hud/Hud Camera");
    runFrames(*rt, 2);
    EXPECT_EQ(freeDriveSprite(), "2D/Buttons/FreeDrive");
    EXPECT_FLOAT_EQ(rt->findAny("Free Drive")->transform().localScale().x, 1.f);
    click(*rt, "driveBtn");
    EXPECT_EQ(rt->sceneName(), "Level1");
}

// With "Buy this truck?" open the showroom under it takes no press, and
// YES buys the truck the dialog was opened for.
TEST(ChoicesKept, TheBuyDialogIsModal) {
    auto rt = testing_support::makeTestRuntime();
    auto& s = rt->service<eng::Store>();
    s.set(key::TotalEarning, 1000);
    ASSERT_TRUE(rt->loadNow("Truck Selection"));
    runFrames(*rt, 2);
    click(*rt, "rightButton");
    click(*rt, "selectButton");
    runFrames(*rt, 70);
    auto* script = rt->findAny("Trucks")->getComponent<TruckSelectionScript>();
    ASSERT_NE(script->dialogOpen(), nullptr);
    click(*rt, "rightButton"); // under the dialog's edge or not, it must not move the showroom
    click(*rt, "backButton");
    EXPECT_EQ(script->selectedTruck, 1);
    EXPECT_EQ(rt->sceneName(), "Truck Selection");
    click(*rt, "Unlock Dialog/Yes");
    EXPECT_EQ(s.get(key::Truck2), 1);
    EXPECT_EQ(s.get(key::Truck3), 0);
    EXPECT_EQ(s.get(key::TotalEarning), 700);
}

// Cash paid while the screen shows (free cash) is on the label at once, in the one format.
TEST(ChoicesKept, TheCashLabelFollowsTheCash) {
    auto rt = testing_support::makeTestRuntime();
    ASSERT_TRUE(rt->loadNow("Truck Selection"));
    runFrames(*rt, 2);
    EXPECT_EQ(meshText(*rt, "Cash/totalEarningTxt"), " $ 0");
    rt->service<eng::Store>().set(key::TotalEarning, 100);
    runFrames(*rt, 1);
    EXPECT_EQ(meshText(*rt, "Cash/totalEarningTxt"), " $ 100");
}

} // namespace

namespace {

// The row of level numbers shows which levels are still locked.
TEST(LevelButtons, LockedLevelsShowGreyed) {
    auto rt = testing_support::makeTestRuntime();
    rt->service<eng::Store>().set(key::UnlockedLevel, 2);
    ASSERT_TRUE(rt->loadNow("Level Selection"));
    runFrames(*rt, 2);
    for (int n = 1; n <= 10; ++n) {
        auto* sprite = rt->findAny("Numbers/Button " + std::to_string(n))->getComponent<eng::SpriteRenderer>();
        EXPECT_EQ(sprite->color == level_locks::kLockedTint, n > 2) << n;
    }
}

} // namespace
