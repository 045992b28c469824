/*
 * Kills the running game again and again over one save file and checks after each kill that the
 * save still loads with the earned values. A store first writes the progress, then each round
 * spawns the binary on that folder, kills it after a delay, waits for it to be gone and opens the
 * save in a fresh runtime. Damage from an early round would carry into the later ones.
 */
#include "support/TempDir.h"
#include "support/TestRuntime.h"

#include "platform/store/Store.h"
#include "state/GameKeys.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <random>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

// POSIX leaves declaring this variable to the program; it passes the test's own environment on to
// the child.
extern char** environ;

namespace {

// The progress a player has earned before the runs below.
void earnProgress(eng::Store& s) {
    s.set(key::UnlockedLevel, 3);
    s.set(key::TotalEarning, 4200);
    s.set(key::Truck2, 1);
    s.set(key::Truck, 2);
}

// The game is killed at a random moment while it plays (the menu, the load
// of a level, driving) twenty times over one save: the save always loads,
// holds everything earned, and never mixes two writes.
TEST(SaveKill, KilledGameAlwaysLeavesALoadableSaveWithItsProgress) {
    testing_support::TempDir data;
    const std::string save = data.file("save.json");
    {
        // The block ends this store before the first child starts, so the two do not have the save
        // open together.
        eng::Store s;
        s.setFile(save);
        earnProgress(s);
    }
    const std::string script = data.file("play.json");
    std::ofstream(script) << R"([{"t":0.2,"touch":"down","id":0,"x":640,"y":216},
                                 {"t":0.3,"touch":"up","id":0,"x":640,"y":216},
                                 {"t":1.0,"axis":"Vertical","value":1}])";
    // The fixed seed repeats the same delays from run to run, though where the child is at that
    // moment still varies.
    std::mt19937 random(20261224);
    std::uniform_int_distribution<int> delayMs(20, 1500);
    for (int run = 0; run < 20; ++run) {
        const int delay = delayMs(random);
        // The huge frame count keeps the child from finishing by itself within the longest delay
        // of 1.5 s.
        std::vector<std::string> args = {TRUNDLO_BINARY, "--headless", "--scene", "Main Menu",  "--frames",
                                         "100000000",    "--script",   script,    "--data-dir", data.path()};
        // Only points into the strings of args, which must stay unchanged until the spawn; the
        // list has to end with a null pointer.
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t child = 0;
        ASSERT_EQ(posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), environ), 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(delay));
        // SIGKILL cannot be caught, so the game gets no chance to save or tidy up on its way out.
        kill(child, SIGKILL);
        int status = 0;
        // Waits until the child is really gone, so nothing can still write the save while it is
        // read, and leaves no zombie process behind.
        waitpid(child, &status, 0);

        auto rt = testing_support::makeTestRuntime();
        auto& s = rt->service<eng::Store>();
        s.setFile(save);
        // A name here would mean the store could not use the file and moved it aside; the values
        // below would then say nothing about the save.
        ASSERT_TRUE(s.setAside().empty()) << "run " << run << ", killed after " << delay << " ms: save damaged";
        EXPECT_EQ(s.get(key::UnlockedLevel), 3) << "run " << run << ", " << delay << " ms";
        EXPECT_EQ(s.get(key::TotalEarning), 4200) << "run " << run << ", " << delay << " ms";
        EXPECT_EQ(s.get(key::Truck2), 1) << "run " << run << ", " << delay << " ms";
        EXPECT_EQ(s.get(key::Truck), 2) << "run " << run << ", " << delay << " ms";
    }
}

} // namespace
