#include "support/GameProcess.h"
#include "support/TempDir.h"

#include "app/MonkeyWatch.h"
#include "platform/core/RegularFile.h"
#include "platform/store/SaveFile.h"
#include "platform/store/Store.h"
#include "state/GameKeys.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testing_support::GameRun;
using testing_support::TempDir;

struct MonkeyRun {
    unsigned seed;
    const char* profile;
    bool veteran; // starts from a save with every level open and cash to spend
};

// Fresh players and veterans, with the mouse and with fingers: together
// they reach every scene (a level past the first needs it to be open).
constexpr MonkeyRun kRuns[] = {
    {1, "desktop", false}, {2, "desktop", false}, {9, "desktop", false}, {10, "desktop", false}, {3, "touch", false},
    {4, "touch", false},   {6, "touch", false},   {12, "touch", false},  {5, "desktop", true},   {8, "desktop", true},
    {13, "desktop", true}, {14, "desktop", true}, {7, "touch", true},    {15, "touch", true},    {16, "touch", true},
    {17, "touch", true},   {21, "desktop", true}, {21, "touch", true},   {25, "touch", true},    {36, "desktop", true},
    {44, "desktop", true}, {53, "touch", true},   {54, "desktop", true},
};
constexpr int kFrames = 50000;

void writeVeteranSave(const std::string& file) {
    eng::Store s;
    s.setFile(file);
    s.set(key::UnlockedLevel, 20);
    s.set(key::TotalEarning, 5000);
}

std::string monkey(const MonkeyRun& run, const std::string& dataDir, int frames) {
    return "--headless --monkey " + std::to_string(run.seed) + " --frames " + std::to_string(frames) + " --profile " +
           run.profile + " --data-dir '" + dataDir + "'";
}

// "monkey: scenes visited: Game Over (12), Level1 (345)" -> the names.
std::set<std::string> scenesVisited(const std::string& output) {
    std::set<std::string> scenes;
    const std::string tag = "monkey: scenes visited: ";
    auto at = output.find(tag);
    if (at == std::string::npos) return scenes;
    std::string line = output.substr(at + tag.size(), output.find('\n', at) - at - tag.size());
    for (size_t p = 0; p < line.size();) {
        size_t open = line.find(" (", p);
        if (open == std::string::npos) break;
        scenes.insert(line.substr(p, open - p));
        p = line.find(", ", open);
        p = p == std::string::npos ? line.size() : p + 2;
    }
    return scenes;
}

// Every scene the game has: its menus and the levels there are.
std::set<std::string> everyScene() {
    std::set<std::string> scenes;
    for (const char* dir : {TRUNDLO_ASSET_DIR "/scenes", TRUNDLO_GENERATED_DIR "/scenes"})
        for (const auto& f : fs::directory_iterator(dir))
            if (f.path().extension() == ".json") scenes.insert(f.path().stem().string());
    return scenes;
}

void expectSaveReads(const std::string& dataDir) {
    std::string text, why;
    ASSERT_EQ(eng::RegularFile::read(dataDir + "/save.json", eng::SaveFile::kMaxBytes, text, why),
              eng::RegularFile::Result::Read)
        << why;
    eng::SaveFile::Values values;
    EXPECT_TRUE(eng::SaveFile::decode(text, values, why)) << why;
    for (const auto& f : fs::directory_iterator(dataDir))
        EXPECT_EQ(f.path().filename().string().find(".damaged-"), std::string::npos) << f.path();
}

// Random play over every scene: no crash, no error line the game is not
// meant to write, no object at a non-finite position, a save that reads
// back, and together the runs see every scene of the game.
TEST(Monkey, RandomPlayOfSeveralSeedsVisitsEverySceneWithoutAFault) {
    std::vector<std::unique_ptr<TempDir>> dirs;
    std::vector<std::future<GameRun>> runs;
    for (const MonkeyRun& run : kRuns) {
        dirs.push_back(std::make_unique<TempDir>());
        if (run.veteran) writeVeteranSave(dirs.back()->file("save.json"));
        // The stand-in's cards and dialogs shown, so that random presses meet them too.
        std::ofstream(dirs.back()->file("sdk.json")) << R"({"fillRate": 1})";
        runs.push_back(
            std::async(std::launch::async, testing_support::runGame, monkey(run, dirs.back()->path(), kFrames)));
    }
    std::set<std::string> visited;
    for (size_t i = 0; i < runs.size(); ++i) {
        SCOPED_TRACE("seed " + std::to_string(kRuns[i].seed));
        GameRun r = runs[i].get();
        EXPECT_EQ(r.exitCode, 0) << r.output;
        EXPECT_NE(r.output.find("monkey: 0 faults"), std::string::npos) << r.output;
        EXPECT_NE(r.output.find(std::to_string(kFrames) + " frames"), std::string::npos) << r.output;
        expectSaveReads(dirs[i]->path());
        std::printf("seed %u: %s", kRuns[i].seed, r.output.substr(r.output.find("monkey: scenes")).c_str());
        auto scenes = scenesVisited(r.output);
        visited.insert(scenes.begin(), scenes.end());
    }
    for (const auto& scene : everyScene()) EXPECT_TRUE(visited.count(scene)) << "never visited: " << scene;
}

TEST(Monkey, TheSameSeedPlaysTheSameGame) {
    TempDir a, b;
    const MonkeyRun run{11, "touch", false};
    GameRun first = testing_support::runGame(monkey(run, a.path(), 6000));
    GameRun second = testing_support::runGame(monkey(run, b.path(), 6000));
    EXPECT_EQ(first.exitCode, 0) << first.output;
    EXPECT_EQ(first.output, second.output);
    EXPECT_GT(scenesVisited(first.output).size(), 2u) << first.output;
}

// A scene that does not load is an error line the game is not meant to write.
TEST(Monkey, AFaultFailsTheRunAndIsDescribed) {
    TempDir data, assets;
    fs::create_directories(assets.path() + "/scenes");
    std::ofstream(assets.path() + "/scenes/Main Menu.json") << R"({"objects": [{"name": "Broken", )";
    GameRun r = testing_support::runGame("--headless --monkey 1 --frames 1200 --asset-dir '" + assets.path() +
                                         "' --data-dir '" + data.path() + "'");
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_NE(r.output.find("error: scene 'Main Menu' not loaded"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("monkey: 0 faults"), std::string::npos) << r.output;
}

} // namespace
