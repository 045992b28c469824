#include "support/TestRuntime.h"

#include "platform/input/Input.h"
#include "platform/store/Store.h"

#include <gtest/gtest.h>

namespace {

// The main menu's play button starts level 1 with a truck, also on a first run.
TEST(QuickPlay, PlayButtonStartsLevelOneWithATruck) {
    struct Case {
        int truckBefore, truckAfter;
    };
    for (Case c : {Case{0, 1}, Case{3, 3}, Case{9, 1}}) {
        auto rt = testing_support::makeTestRuntime();
        auto& store = rt->service<eng::Store>();
        store.setInt("Truck", c.truckBefore);
        ASSERT_TRUE(rt->loadNow("Main Menu"));
        rt->frame(1.f / 60.f);
        auto& input = rt->service<eng::Input>();
        input.feedPointerDown(-1, {640.f, 216.f});
        rt->frame(1.f / 60.f);
        input.feedPointerUp(-1, {640.f, 216.f});
        rt->frame(1.f / 60.f);
        EXPECT_EQ(rt->sceneName(), "Level1");
        EXPECT_EQ(store.getInt("Level"), 1);
        EXPECT_EQ(store.getInt("Truck"), c.truckAfter);
    }
}

} // namespace
