/*
 * Loads the results screen from a store filled with extreme numbers and reads back the money and
 * the unlocked level it wrote. Everything is set before the load, since the screen does its sums
 * in the first frames after it.
 */
#include "support/TestRuntime.h"

#include "platform/store/Store.h"
#include "state/GameKeys.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

// A save may hold any int: the results screen's sums stop at the largest
// one instead of wrapping to a debt or a level below zero.
TEST(ResultsScreen, MoneyAndLevelsStopAtTheLargestInt) {
    struct Case {
        const char* what;
        int32_t total, earning, level, unlocked;
        int32_t wantTotal, wantUnlocked;
    };
    // In "deep debt" the sum would fall 140 below the smallest int, so it stops there. Level 3
    // equals the highest unlocked in four rows, which opens level 4; at kMax there is no higher
    // number to open.
    const Case cases[] = {
        {"ordinary", 900, 150, 3, 3, 1050, 4},
        {"full purse", kMax - 50, 150, 3, 3, kMax, 4},
        {"both at the top", kMax, kMax, 3, 3, kMax, 4},
        {"deep debt", std::numeric_limits<int32_t>::min() + 10, -150, 3, 3, std::numeric_limits<int32_t>::min(), 4},
        {"last level there is", 0, 90, kMax, kMax, 90, kMax},
    };
    for (const Case& c : cases) {
        auto rt = testing_support::makeTestRuntime();
        auto& s = rt->service<eng::Store>();
        s.set(key::GameOver, "LevelComplete");
        s.set(key::TotalEarning, c.total);
        s.set(key::Earning, c.earning);
        s.set(key::Level, c.level);
        s.set(key::UnlockedLevel, c.unlocked);
        s.set(key::RateUs, 1);
        ASSERT_TRUE(rt->loadNow("Game Over")) << c.what;
        testing_support::runFrames(*rt, 3);
        EXPECT_EQ(s.get(key::TotalEarning), c.wantTotal) << c.what;
        EXPECT_EQ(s.get(key::UnlockedLevel), c.wantUnlocked) << c.what;
    }
}

} // namespace
