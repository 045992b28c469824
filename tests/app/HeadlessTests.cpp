/*
 * Runs the real game binary without a window, each time on a fresh data directory, and judges it
 * from outside by its exit status, its output or log, and the save it leaves. Plain runs go
 * through runGame; the tests that send a signal fork and exec the game themselves, because they
 * need its process id while it is still running.
 */
#include "support/GameProcess.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using testing_support::GameRun;
using testing_support::runGame;

TEST(Headless, RunsTheSplashIntoTheMainMenuAndLogsEverySceneChange) {
    testing_support::TempDir data;
    GameRun r = runGame("--headless --scene Splash --frames 400 --seed 3 --data-dir '" + data.path() + "'");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    // Finds the first mention of each scene; comparing the two offsets below proves the order of
    // the loads.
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
    // With exceptions off, a missing or broken file gives a discarded value, for which contains()
    // is false, so the assertion reports it instead of a throw.
    nlohmann::json save = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(save.contains("entries")) << save.dump();
    // No level has this number, so a save without a "Level" entry fails the check below.
    int level = -1;
    for (const auto& e : save["entries"])
        if (e.value("key", "") == "Level") level = e.value("int", -1);
    EXPECT_EQ(level, 7) << "the level's own time limit and lives apply";
}

// Asked to stop (a service manager, a container shutting down), a run
// without a window ends its loop and saves, and says why in its status.
TEST(Headless, ATerminatedRunSavesAndExits) {
    testing_support::TempDir data;
    const std::string log = data.file("trundlo.log");
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, 1);
        dup2(quiet, 2);
        // Replaces the child in place, with no shell between, so the pid from fork is the game's
        // own and the signal reaches it directly. The argument list is variadic, so its end needs
        // a typed null pointer.
        execl(TRUNDLO_BINARY, TRUNDLO_BINARY, "--headless", "--scene", "Level7", "--data-dir", data.path().c_str(),
              static_cast<char*>(nullptr));
        // Reached only when exec fails. _exit leaves without running the test program's exit
        // handlers or flushing its copied buffers a second time.
        _exit(127);
    }
    // Once the level plays, it is told to stop.
    auto playing = [&] {
        std::ifstream in(log);
        std::string text((std::istreambuf_iterator<char>(in)), {});
        return text.find("scene loaded: Level7") != std::string::npos;
    };
    // Waits at most 600 times 50 ms, about 30 s, and goes on as soon as the log names the level.
    for (int i = 0; i < 600 && !playing(); ++i) usleep(50 * 1000);
    ASSERT_TRUE(playing());
    kill(child, SIGTERM);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A game that died of the signal itself would not count as exited; it has to catch the signal
    // and leave by its own exit.
    ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    // For SIGTERM, 15, this is 143.
    EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM);
    std::ifstream in(data.file("save.json"));
    nlohmann::json save = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(save.contains("entries")) << save.dump();
    int level = -1;
    for (const auto& e : save["entries"])
        if (e.value("key", "") == "Level") level = e.value("int", -1);
    EXPECT_EQ(level, 7);
}

// A stop asked for while the game is still starting (its log open, its first
// scene not yet loaded) lets the start's writes finish, saves and exits with
// the signal's status; a temporary a killed game left is cleared.
TEST(Headless, AStopDuringTheStartSavesAndExits) {
    for (int sig : {SIGTERM, SIGINT}) {
        testing_support::TempDir data;
        const std::string log = data.file("trundlo.log");
        const std::string stale = data.file("save.json.tmp-a1b2c3");
        // Cut off in the middle of a key, as an interrupted write would leave it.
        std::ofstream(stale) << "{\"format\":1,\"ent";
        // Dated two hours back so that it reads as a leftover, not as a write still in progress.
        std::filesystem::last_write_time(stale, std::filesystem::file_time_type::clock::now() - std::chrono::hours(2));
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            int quiet = open("/dev/null", O_WRONLY);
            dup2(quiet, 1);
            dup2(quiet, 2);
            execl(TRUNDLO_BINARY, TRUNDLO_BINARY, "--headless", "--scene", "Level1", "--frames", "600", "--data-dir",
                  data.path().c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        // Polls every half millisecond, for 10 s or a little more, so that the signal follows
        // closely on the log's creation and lands early in the start.
        for (int i = 0; i < 20000 && !std::filesystem::exists(log); ++i) usleep(500);
        ASSERT_TRUE(std::filesystem::exists(log));
        kill(child, sig);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
        // 143 for SIGTERM and 130 for SIGINT.
        EXPECT_EQ(WEXITSTATUS(status), 128 + sig);
        // Covers both the planted leftover and any temporary the game's own save might have left.
        for (auto& e : std::filesystem::directory_iterator(data.path()))
            EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos) << e.path();
        std::ifstream in(data.file("save.json"));
        nlohmann::json save = nlohmann::json::parse(in, nullptr, false);
        EXPECT_TRUE(save.contains("entries")) << save.dump();
    }
}

TEST(Headless, ExitsWithAnErrorWhenTheSceneDoesNotLoad) {
    testing_support::TempDir data;
    // The name is quoted because it holds spaces and the arguments are passed as one string.
    GameRun r = runGame("--headless --scene 'No Such Scene' --frames 5 --data-dir '" + data.path() + "'");
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(r.output.find("scene 'No Such Scene' not loaded"), std::string::npos) << r.output;
}

} // namespace
