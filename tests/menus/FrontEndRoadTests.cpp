#include "support/MenuDriver.h"
#include "support/TempDir.h"

#include "level/GameOverScript.h"
#include "level/LevelSelectionScript.h"
#include "monetisation/AdsMgr.h"
#include "platform/bridge/DesktopNative.h"
#include "platform/input/Input.h"
#include "platform/render/TextMesh.h"
#include "platform/store/Store.h"
#include "state/GameKeys.h"

#include "run/LevelRun.h"

#include <gtest/gtest.h>

#include <limits>

using testing_support::click;
using testing_support::runFrames;

namespace {

std::string textOf(eng::Runtime& rt, const std::string& path) {
    eng::SceneObject* o = rt.findAny(path);
    auto* mesh = o ? o->getComponent<eng::TextMesh>() : nullptr;
    return mesh ? mesh->text : "<none>";
}

float yOf(eng::Runtime& rt, const std::string& path) {
    return rt.findAny(path)->transform().position().y;
}
float xOf(eng::Runtime& rt, const std::string& path) {
    return rt.findAny(path)->transform().position().x;
}

// A runtime whose store says how the level ended, before "Game Over" is loaded.
std::unique_ptr<eng::Runtime> endedLevel(const char* ending, int level, int unlocked) {
    auto rt = testing_support::makeTestRuntime();
    auto& s = rt->service<eng::Store>();
    s.set(key::GameOver, ending);
    s.set(key::Level, level);
    s.set(key::UnlockedLevel, unlocked);
    return rt;
}

struct Result {
    const char* name;
    const char* gameOver;
    int level, unlockedBefore, unlockedAfter, cashAfter;
    bool rateDialog, nextShown;
};

class GameOverResult : public testing::TestWithParam<Result> {};

// How a level ended decides what opens and what is paid: only a completed
// highest open level opens the next; every completion pays "Earning".
TEST_P(GameOverResult, OpensAndPaysAsTheEndingSays) {
    const Result c = GetParam();
    auto rt = endedLevel(c.gameOver, c.level, c.unlockedBefore);
    auto& s = rt->service<eng::Store>();
    s.set(key::TotalEarning, 1000);
    s.set(key::Earning, 120);
    s.set(key::TimeInt, 37);
    ASSERT_TRUE(rt->loadNow("Game Over"));
    runFrames(*rt, 70);
    EXPECT_EQ(s.get(key::UnlockedLevel), c.unlockedAfter);
    EXPECT_EQ(s.get(key::TotalEarning), c.cashAfter);
    EXPECT_EQ(s.get(key::Level), c.level);
    EXPECT_EQ(rt->findAny("Buttons/nextButton")->activeSelf(), c.nextShown);
    // The row of shown buttons is centred: the menu button in the middle of
    // three, or restart and menu either side of it.
    const float restart = xOf(*rt, "Buttons/restartButton"), menu = xOf(*rt, "Buttons/mainMenuButton");
    if (c.nextShown) {
        EXPECT_NEAR(menu, 0.f, 1e-4f);
        EXPECT_NEAR(xOf(*rt, "Buttons/nextButton"), -restart, 1e-4f);
    } else {
        EXPECT_NEAR(restart, -menu, 1e-4f);
        EXPECT_LT(restart, menu);
    }
    EXPECT_LT(yOf(*rt, "Rate Dialog"), -5.f) << "never over the results";
    if (std::string(c.gameOver) == "LevelComplete") {
        EXPECT_EQ(textOf(*rt, "Level Complete/earningTxt"), " $ 120");
        EXPECT_EQ(textOf(*rt, "Level Complete/totalEarningTxt"), " $ " + std::to_string(c.cashAfter));
        EXPECT_EQ(textOf(*rt, "Level Complete/timeTxt"), " 37 s left (best 37)");
        EXPECT_EQ(textOf(*rt, "Level Complete/levelTxt"), std::to_string(c.level));
    }
    // Looking on at the results of a level that opened a new one brings the rating dialog.
    runFrames(*rt, int(GameOverScript::kRatingDelay * 60.f) + 60);
    EXPECT_EQ(yOf(*rt, "Rate Dialog") > -1.f, c.rateDialog);
}

INSTANTIATE_TEST_SUITE_P(Endings, GameOverResult,
                         testing::Values(Result{"HighestOpenLevel", "LevelComplete", 3, 3, 4, 1120, true, true},
                                         Result{"OlderLevel", "LevelComplete", 1, 3, 3, 1120, false, true},
                                         Result{"LastLevel", "LevelComplete", 10, 10, 11, 1120, true, false},
                                         Result{"TimeUp", "TimeUp", 3, 3, 3, 1000, false, false},
                                         Result{"Crash", "Crash", 3, 3, 3, 1000, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The results screen's three ways on, with what each writes.
TEST(GameOver, RestartNextAndMenuLeadWhereTheyShould) {
    struct Case {
        const char* button;
        const char* scene;
        int levelAfter;
    };
    for (Case c : {Case{"Buttons/restartButton", "Level1", 1}, Case{"Buttons/nextButton", "Level2", 2},
                   Case{"Buttons/mainMenuButton", "Main Menu", 1}}) {
        auto rt = endedLevel("LevelComplete", 1, 9);
        auto& s = rt->service<eng::Store>();
        ASSERT_TRUE(rt->loadNow("Game Over"));
        runFrames(*rt, 2);
        click(*rt, c.button);
        EXPECT_TRUE(testing_support::wentTo(*rt, c.scene)) << c.button;
        EXPECT_EQ(s.get(key::Level), c.levelAfter) << c.button;
    }
}

// A level number from an old or damaged save has no scene: restart goes to
// the main menu, with one line saying why, instead of hanging on the cover.
TEST(GameOver, RestartOfALevelWithoutASceneGoesToTheMainMenu) {
    for (int32_t level : {-1, 99, std::numeric_limits<int32_t>::max()}) {
        auto rt = testing_support::makeTestRuntime();
        rt->service<eng::Store>().set(key::Level, level);
        ASSERT_TRUE(rt->loadNow("Game Over"));
        runFrames(*rt, 2);
        click(*rt, "Buttons/restartButton");
        EXPECT_EQ(rt->sceneName(), "Main Menu") << level;
        EXPECT_TRUE(rt->lastError().empty()) << rt->lastError();
        int lines = 0;
        for (auto& line : rt->log().recent())
            lines += line.text.find("Level" + std::to_string(level)) != std::string::npos;
        EXPECT_EQ(lines, 1) << level;
    }
}

// The rating dialog comes while the player looks at the results of a won
// level that opened a new one; its answer is remembered (a No asks once
// more) and the results stay. A choice made before it came goes on at once.
TEST(GameOver, RatingIsAskedOverIdleResultsAndNeverOverAChoice) {
    struct Case {
        const char* button;
        int rateBefore, rateAfter;
    };
    for (Case c : {Case{"Rate Dialog/No", 0, 2}, Case{"Rate Dialog/Close", 0, 2}, Case{"Rate Dialog/Yes", 0, 1},
                   Case{"Rate Dialog/No", 2, 3}}) {
        auto rt = endedLevel("LevelComplete", 2, 2);
        auto& s = rt->service<eng::Store>();
        s.set(key::RateUs, c.rateBefore);
        ASSERT_TRUE(rt->loadNow("Game Over"));
        runFrames(*rt, int(GameOverScript::kRatingDelay * 60.f) + 75);
        ASSERT_NEAR(yOf(*rt, "Rate Dialog"), 0.f, 1e-3f) << c.button;
        click(*rt, c.button);
        runFrames(*rt, 75);
        EXPECT_EQ(s.get(key::RateUs), c.rateAfter) << c.button;
        EXPECT_EQ(rt->sceneName(), "Game Over") << "the answer leaves the player on the results";
        EXPECT_LT(yOf(*rt, "Rate Dialog"), -5.f);
        click(*rt, "Buttons/nextButton");
        EXPECT_TRUE(testing_support::wentTo(*rt, "Level3")) << c.button;
        EXPECT_EQ(s.get(key::Level), 3);
    }
    // Every way on, pressed before the dialog came: straight there, nothing asked or written.
    for (const char* button : {"Buttons/nextButton", "Buttons/restartButton", "Buttons/mainMenuButton", "back"}) {
        auto rt = endedLevel("LevelComplete", 2, 2);
        ASSERT_TRUE(rt->loadNow("Game Over"));
        runFrames(*rt, 60);
        if (std::string(button) == "back") {
            rt->service<eng::Input>().feedKey(eng::keys::Escape, true);
            runFrames(*rt, 2);
        } else {
            click(*rt, button);
        }
        EXPECT_NE(rt->sceneName(), "Game Over") << button;
        EXPECT_EQ(rt->service<eng::Store>().get(key::RateUs), 0) << button;
    }
    // Answered for good, or a loss: never asked.
    for (int answered : {1, 3}) {
        auto rt = endedLevel("LevelComplete", 2, 2);
        rt->service<eng::Store>().set(key::RateUs, answered);
        ASSERT_TRUE(rt->loadNow("Game Over"));
        runFrames(*rt, int(GameOverScript::kRatingDelay * 60.f) + 75);
        EXPECT_LT(yOf(*rt, "Rate Dialog"), -5.f) << answered;
    }
}

// Yes on the desktop, which has no store page, says plainly where to rate.
TEST(GameOver, RatingWithoutAStorePageSaysWhereToRate) {
    auto rt = endedLevel("LevelComplete", 2, 2);
    auto& native = eng::DesktopNative::install(*rt);
    ASSERT_TRUE(rt->loadNow("Splash"));
    rt->frame(1.f / 60.f);
    ASSERT_TRUE(rt->loadNow("Game Over"));
    runFrames(*rt, int(GameOverScript::kRatingDelay * 60.f) + 75);
    click(*rt, "Rate Dialog/Yes");
    ASSERT_EQ(native.sdk().toasts().size(), 1u);
    EXPECT_EQ(native.sdk().toasts()[0].text, GameOverScript::kWhereToRate);
    AdsMgr::resetInstance();
}

// The whole road: splash, main menu, level selection, a level, its end, the results and on.
TEST(FrontEndRoad, SplashMenuLevelResultsAndBack) {
    auto rt = testing_support::makeTestRuntime();
    auto& s = rt->service<eng::Store>();
    ASSERT_TRUE(rt->loadNow("Splash"));
    runFrames(*rt, 362);
    ASSERT_EQ(rt->sceneName(), "Main Menu");
    runFrames(*rt, 2);
    click(*rt, "Hud/playButton", "Hud/Hud Camera");
    ASSERT_EQ(rt->sceneName(), "Level Selection");
    runFrames(*rt, 2);
    EXPECT_EQ(s.get(key::UnlockedLevel), 1);
    click(*rt, "driveBtn");
    ASSERT_EQ(rt->sceneName(), "Level1");
    runFrames(*rt, 2);
    // No truck was ever chosen: the level still drives truck 1.
    EXPECT_EQ(s.get(key::Truck), 1);
    EXPECT_TRUE(rt->findAny("Truck1")->activeSelf());

    // The level ends as the level controller ends it.
    s.set(key::Earning, 150);
    s.set(key::TimeInt, 61);
    s.set(key::GameOver, "LevelComplete");
    rt->requestLoad("Game Over");
    runFrames(*rt, 2);
    ASSERT_EQ(rt->sceneName(), "Game Over");
    EXPECT_EQ(s.get(key::UnlockedLevel), 2);
    EXPECT_EQ(s.get(key::TotalEarning), 150);
    click(*rt, "Buttons/mainMenuButton");
    EXPECT_EQ(rt->sceneName(), "Main Menu") << "a choice goes on at once";
}

// A first run opens only level 1; a locked level shows the lock dialog and does not start.
TEST(LevelSelectionScreen, FirstRunOpensOnlyLevelOne) {
    auto rt = testing_support::makeTestRuntime();
    auto& s = rt->service<eng::Store>();
    ASSERT_TRUE(rt->loadNow("Level Selection"));
    runFrames(*rt, 2);
    EXPECT_EQ(s.get(key::UnlockedLevel), 1);
    EXPECT_FALSE(rt->findAny("Strip/Level 1/Lock")->activeSelf());
    EXPECT_TRUE(rt->findAny("Strip/Level 2/Lock")->activeSelf());
    click(*rt, "Numbers/Button 2");
    EXPECT_EQ(s.get(key::Level), 2);
    runFrames(*rt, 70);
    click(*rt, "driveBtn");
    runFrames(*rt, 70);
    EXPECT_EQ(rt->sceneName(), "Level Selection");
    EXPECT_NEAR(yOf(*rt, "Lock Dialog"), 0.f, 1e-3f);
    click(*rt, "Lock Dialog/OK");
    runFrames(*rt, 70);
    EXPECT_NEAR(yOf(*rt, "Lock Dialog"), -5.f, 1e-3f);
}

// Levels whose scene this build lacks are marked; free driving is a press
// away, in any truck the vehicle selection shows, bought or not; the career
// then drives a bought one.
TEST(LevelSelectionScreen, MarksMissingLevelsAndLeadsToFreeDrivingInAnyTruck) {
    auto rt = testing_support::makeTestRuntime();
    auto& s = rt->service<eng::Store>();
    s.set(key::UnlockedLevel, 10);
    ASSERT_TRUE(rt->loadNow("Level Selection"));
    runFrames(*rt, 2);
    EXPECT_EQ(rt->findAny("Strip/Level 1/Soon"), nullptr);
    bool level2Exists = !rt->findAsset("scenes/Level2.json").empty();
    EXPECT_EQ(rt->findAny("Strip/Level 2/Soon") != nullptr, !level2Exists);
    click(*rt, "Free Drive");
    EXPECT_EQ(s.get(key::Level), 0);
    runFrames(*rt, 2);
    ASSERT_EQ(rt->sceneName(), "Vehicle Selection");
    for (int i = 0; i < 3; ++i) click(*rt, "rightButton");
    EXPECT_FALSE(rt->findAny("rightButton")->activeSelf()) << "the last model shows";
    click(*rt, "selectButton");
    EXPECT_EQ(s.get(key::Truck), 4);
    ASSERT_EQ(rt->sceneName(), "Level0");
    runFrames(*rt, 2);
    EXPECT_EQ(s.get(key::Truck), 4) << "the free drive takes the model as chosen";
    EXPECT_EQ(rt->service<LevelRun>().playerVehicle()->name(), "Truck4");
    s.set(key::Level, 1);
    ASSERT_TRUE(rt->loadNow("Level1"));
    runFrames(*rt, 2);
    EXPECT_EQ(s.get(key::Truck), 1) << "the career drives a bought truck";
}

// ALL LEVELS shows every level in a grid: an open one starts at a touch, a
// locked one shows the lock dialog (and keeps its number); back is the main menu.
TEST(LevelGridScreen, ReachedFromTheLevelSelectionStartsOpenLevelsAtATouch) {
    auto rt = testing_support::makeTestRuntime();
    auto& s = rt->service<eng::Store>();
    s.set(key::UnlockedLevel, 1);
    ASSERT_TRUE(rt->loadNow("Level Selection"));
    runFrames(*rt, 2);
    click(*rt, "All Levels");
    runFrames(*rt, 2);
    ASSERT_EQ(rt->sceneName(), "Level Grid");
    EXPECT_FALSE(rt->findAny("Grid/Level 1/Lock")->activeSelf());
    EXPECT_TRUE(rt->findAny("Grid/Level 2/Lock")->activeSelf());
    click(*rt, "Grid/Level 2");
    runFrames(*rt, 70);
    EXPECT_EQ(s.get(key::Level), 2);
    EXPECT_NEAR(rt->findAny("Lock Dialog")->transform().position().y, 0.f, 1e-3f);
    click(*rt, "Lock Dialog/OK");
    runFrames(*rt, 70);
    click(*rt, "Grid/Level 1");
    EXPECT_EQ(rt->sceneName(), "Level1");
    ASSERT_TRUE(rt->loadNow("Level Grid"));
    runFrames(*rt, 2);
    click(*rt, "backButton");
    EXPECT_TRUE(testing_support::wentTo(*rt, "Main Menu"));
}

// The strip follows a drag inside its band only, and springs back past its ends.
TEST(LevelSelectionScreen, StripDragsInsideItsBandAndSpringsBack) {
    auto rt = testing_support::makeTestRuntime();
    ASSERT_TRUE(rt->loadNow("Level Selection"));
    rt->service<eng::Input>().setProfile(eng::InputProfile::Touch);
    runFrames(*rt, 2);
    auto& in = rt->service<eng::Input>();
    eng::SceneObject* strip = rt->findAny("Strip");
    auto drag = [&](float y, float dx, int steps) {
        glm::vec2 p{640.f, y};
        in.feedPointerDown(0, p);
        rt->frame(1.f / 60.f);
        for (int i = 0; i < steps; ++i) {
            p.x += dx;
            in.feedPointerMove(0, p);
            rt->frame(1.f / 60.f);
        }
        in.feedPointerUp(0, p);
        rt->frame(1.f / 60.f);
    };
    drag(100.f, -15.f, 10); // below the band (the band is 18.75 % to 68.75 % from the top)
    EXPECT_FLOAT_EQ(strip->transform().position().x, 0.f);
    drag(400.f, -15.f, 10);
    EXPECT_NEAR(strip->transform().position().x, -1.5f, 1e-3f);
    strip->transform().setPosition({-50.f, strip->transform().position().y, 0.f});
    runFrames(*rt, 90);
    EXPECT_NEAR(strip->transform().position().x, -36.f, 1e-3f);
}

// A press of the back key on the mode selection returns to the main menu in the frame it is seen.
TEST(ModeSelectionScreen, BackKeyAndButtons) {
    struct Case {
        const char* button; // empty: the back key
        const char* scene;
        int level;
    };
    for (Case c : {Case{"", "Main Menu", 7}, Case{"Career/carrerButton", "Truck Selection", 1},
                   Case{"Free Mode/freemodeButton", "Truck Selection", 0}, Case{"backButton", "Main Menu", 7}}) {
        auto rt = testing_support::makeTestRuntime();
        rt->service<eng::Store>().set(key::Level, 7);
        ASSERT_TRUE(rt->loadNow("Mode Selection"));
        runFrames(*rt, 2);
        if (*c.button) {
            click(*rt, c.button);
        } else {
            rt->service<eng::Input>().feedKey(eng::keys::Escape, true);
            rt->frame(1.f / 60.f);
        }
        EXPECT_EQ(rt->sceneName(), c.scene) << c.button;
        EXPECT_EQ(rt->service<eng::Store>().get(key::Level), c.level) << c.button;
    }
}

} // namespace

namespace {

// The results say what happened: a dropped load is not a traffic crash, and
// a free drive that runs its course did not run out of anything.
TEST(GameOver, TheLossPanelSaysWhatHappened) {
    struct Case {
        const char* ending;
        int level;
        const char* cause;
        const char* panel;
        const char* reason;
    };
    const Case cases[] = {
        {"Crash", 3, "", "Crash/Reason", "Watch out for obstacles and traffic"},
        {"Crash", 7, "Load", "Crash/Reason", "The load you carried touched the ground"},
        {"TimeUp", 3, "", "Time Up/Reason", "You ran out of time"},
        {"TimeUp", 0, "", "Drive Over/Reason", "Your free drive is over"},
    };
    for (const Case& c : cases) {
        auto rt = endedLevel(c.ending, c.level, 3);
        rt->service<eng::Store>().set(key::crashCause, c.cause);
        ASSERT_TRUE(rt->loadNow("Game Over"));
        runFrames(*rt, 2);
        EXPECT_EQ(textOf(*rt, c.panel), c.reason) << c.ending << " " << c.level;
        // The red banner of a missed finish is not what a free drive ends under.
        EXPECT_EQ(rt->findAny("Time Up")->activeSelf(), c.level != 0 && std::string(c.ending) == "TimeUp");
        EXPECT_EQ(rt->service<eng::Store>().get(key::crashCause), "") << "read once";
    }
}

// The results show this run's stars and time beside the level's best, which
// they keep; the level's card shows the best from then on.
TEST(GameOver, ACompletedLevelShowsItsStarsAndBestAndKeepsThem) {
    struct Run {
        int stars, secondsLeft;
        const char* starsText;
        const char* timeText;
    };
    auto rt = testing_support::makeTestRuntime();
    auto& s = rt->service<eng::Store>();
    for (const Run& r :
         {Run{2, 40, "2 of 3 (best 2)", " 40 s left (best 40)"}, Run{3, 25, "3 of 3 (best 3)", " 25 s left (best 40)"},
          Run{1, 61, "1 of 3 (best 3)", " 61 s left (best 61)"}}) {
        s.set(key::GameOver, "LevelComplete");
        s.set(key::Level, 2);
        s.set(key::UnlockedLevel, 5);
        s.set(key::star, r.stars);
        s.set(key::TimeInt, r.secondsLeft);
        ASSERT_TRUE(rt->loadNow("Game Over"));
        runFrames(*rt, 2);
        EXPECT_EQ(textOf(*rt, "Level Complete/starsTxt"), r.starsText);
        EXPECT_EQ(textOf(*rt, "Level Complete/timeTxt"), r.timeText);
    }
    ASSERT_TRUE(rt->loadNow("Level Selection"));
    runFrames(*rt, 2);
    EXPECT_EQ(textOf(*rt, "Strip/Level 2/Record"), "3 of 3 stars, best 61 s left");
    EXPECT_EQ(textOf(*rt, "Strip/Level 3/Record"), "") << "never finished";
}

} // namespace

namespace {

// Back on the results goes to the main menu; with the rating dialog up it answers No and stays.
TEST(GameOver, BackLeavesForTheMainMenu) {
    for (bool ratingUp : {false, true}) {
        auto rt = endedLevel("LevelComplete", 2, ratingUp ? 2 : 5);
        auto& in = rt->service<eng::Input>();
        ASSERT_TRUE(rt->loadNow("Game Over"));
        runFrames(*rt, ratingUp ? int(GameOverScript::kRatingDelay * 60.f) + 75 : 2);
        in.feedKey(eng::keys::Escape, true);
        runFrames(*rt, 2);
        in.feedKey(eng::keys::Escape, false);
        runFrames(*rt, 2);
        if (ratingUp) {
            EXPECT_EQ(rt->sceneName(), "Game Over") << "back answers the rating first";
            EXPECT_EQ(rt->service<eng::Store>().get(key::RateUs), GameOverScript::kDeclinedOnce);
            in.feedKey(eng::keys::Escape, true);
            runFrames(*rt, 2);
        }
        EXPECT_EQ(rt->sceneName(), "Main Menu") << ratingUp;
    }
}

} // namespace
