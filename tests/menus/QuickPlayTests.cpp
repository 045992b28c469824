/*
 * Goes through the short path from the main menu into level 1 and from the results back into it.
 * Store values are set before the scene loads, then a pointer press and release at fixed screen
 * positions works the button.
 */
#include "support/TestRuntime.h"

#include "platform/input/Input.h"
#include "platform/render/UiText.h"
#include "platform/store/Store.h"
#include "state/GameKeys.h"

#include <gtest/gtest.h>

namespace {

// The main menu's play button starts level 1 with a truck, also on a first run.
TEST(QuickPlay, PlayButtonStartsLevelOneWithATruck) {
    struct Case {
        int truckBefore, truckAfter;
    };
    // A missing truck (0) and one out of range (9) both become 1, while a valid choice (3) is
    // kept.
    for (Case c : {Case{0, 1}, Case{3, 3}, Case{9, 1}}) {
        auto rt = testing_support::makeTestRuntime();
        auto& store = rt->service<eng::Store>();
        store.set(key::Truck, c.truckBefore);
        ASSERT_TRUE(rt->loadNow("Main Menu"));
        rt->frame(1.f / 60.f);
        auto& input = rt->service<eng::Input>();
        // Down and up get a frame each, so the button sees a press before its release. The
        // position is in pixels and must follow the button if the layout changes.
        input.feedPointerDown(-1, {640.f, 216.f});
        rt->frame(1.f / 60.f);
        input.feedPointerUp(-1, {640.f, 216.f});
        rt->frame(1.f / 60.f);
        EXPECT_EQ(rt->sceneName(), "Level1");
        EXPECT_EQ(store.get(key::Level), 1);
        EXPECT_EQ(store.get(key::Truck), c.truckAfter);
    }
}

// The plain results scene says how the level ended and leads back.
TEST(QuickPlay, ResultsSceneShowsTheEndAndLeadsBack) {
    auto rt = testing_support::makeTestRuntime();
    auto& store = rt->service<eng::Store>();
    store.set(key::Level, 1);
    store.set(key::GameOver, "LevelComplete");
    store.set(key::Earning, 150);
    store.set(key::TimeInt, 80);
    ASSERT_TRUE(rt->loadNow("Game Over"));
    rt->frame(1.f / 60.f);
    EXPECT_EQ(rt->find("Result")->getComponent<eng::UiText>()->text, "Level complete! +150 cash, 80 s left");
    auto& input = rt->service<eng::Input>();
    input.feedPointerDown(-1, {480.f, 272.f}); // the restart button
    rt->frame(1.f / 60.f);
    input.feedPointerUp(-1, {480.f, 272.f});
    rt->frame(1.f / 60.f);
    EXPECT_EQ(rt->sceneName(), "Level1");
}

} // namespace
