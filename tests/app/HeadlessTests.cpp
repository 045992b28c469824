#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>
#include <cstdio>
#include <fstream>
#include <string>
#include <sys/wait.h>

namespace {

struct GameRun {
    int exitCode;
    std::string output;
};

GameRun runGame(const std::string& args) {
    std::string cmd = std::string("'") + TRUNDLO_BINARY + "' " + args + " 2>&1";
    GameRun r{-1, {}};
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.output.append(buf.data(), n);
    int status = pclose(p);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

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
