#include "support/GameProcess.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <string>

namespace {

using testing_support::GameRun;
using testing_support::runGame;

TEST(Headless, RunsTheSplashIntoTheMainMenuAndLogsEverySceneChange) {
    testing_support::TempDir data;
    GameRun r = runGame("--headless --scene Splash --frames 400 --seed 3 --data-dir '" + data.path() + "'");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    auto splash = r.output.find("scene loaded: Splash");
    auto menu = r.output.find("scene loaded: Main Menu");
    ASSERT_NE(splash, std::string::npos) << r.output;
    ASSERT_NE(menu, std::string::npos) << r.output;
    EXPECT_LT(splash, menu);
}

TEST(Headless, ALevelNamedOnTheCommandLineIsPlayedAsThatLevel) {
    testing_support::TempDir data;
    GameRun r = runGame("--headless --scene Level7 --frames 3 --data-dir '" + data.path() + "'");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    std::ifstream in(data.path() + "/save.json");
    nlohmann::json save = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(save.contains("entries")) << save.dump();
    int level = -1;
    for (const auto& e : save["entries"])
        if (e.value("key", "") == "Level") level = e.value("int", -1);
    EXPECT_EQ(level, 7) << "the level's own time limit and lives apply";
}

TEST(Headless, ExitsWithAnErrorWhenTheSceneDoesNotLoad) {
    testing_support::TempDir data;
    GameRun r = runGame("--headless --scene 'No Such Scene' --frames 5 --data-dir '" + data.path() + "'");
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(r.output.find("scene 'No Such Scene' not loaded"), std::string::npos) << r.output;
}

} // namespace
