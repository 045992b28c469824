// A level's file gives its pay bands; 150, 120 and 90 by default.
#include "support/TestRuntime.h"

#include "run/LevelRun.h"

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"

#include <gtest/gtest.h>

namespace {

// One component as JSON text, the three amounts expected from it, and whether the load should log
// an error.
struct Case {
    const char* what;
    const char* rules;
    std::array<int, 3> pay;
    bool error;
};

TEST(LevelRules, PayBandsComeFromTheLevelOrTheDefaults) {
    const Case cases[] = {
        {"defaults", R"({"type": "LevelRules", "timeLimit": 60})", {150, 120, 90}, false},
        {"the level's own", R"({"type": "LevelRules", "payBands": [200, 160, 100]})", {200, 160, 100}, false},
        {"two amounts", R"({"type": "LevelRules", "payBands": [200, 160]})", {150, 120, 90}, true},
    };
    for (const Case& c : cases) {
        auto rt = testing_support::makeTestRuntime();
        // Drops what the runtime logged while starting, so an error found later comes from this
        // load.
        rt->log().clearRecent();
        const std::string scene = std::string(R"({"objects":[{"name":"Rules","components":[)") + c.rules + "]}]}";
        // Succeeds for the two amounts as well: a wrong list costs an error line and falls back to
        // all three defaults, not the level.
        ASSERT_TRUE(rt->loadFromText("rules.json", scene, "Rules")) << c.what;
        EXPECT_EQ(rt->service<LevelRun>().bandPay(), c.pay) << c.what;
        bool error = false;
        for (const auto& line : rt->log().recent()) error |= line.level == eng::LogLevel::Error;
        EXPECT_EQ(error, c.error) << c.what;
        int earning = 0, star = 0;
        // 0.4 falls into the middle band, so the second amount is paid with two stars: 160 from
        // the level's own list, 120 by default.
        LevelRun::payBands(0.4f, 1, rt->service<LevelRun>().bandPay(), earning, star);
        EXPECT_EQ(earning, c.pay[1]) << c.what;
        EXPECT_EQ(star, 2);
    }
}

} // namespace
