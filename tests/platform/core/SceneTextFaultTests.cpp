#include "support/AllocationFault.h"
#include "support/TempDir.h"
#include "support/TestRuntime.h"

#include "platform/core/Runtime.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

// Faults the JSON reader reports in its own way still end as one load error.
TEST(SceneTextFaults, NumberTooLargeIsALoadErrorAndTheSceneStays) {
    auto rt = testing_support::makeTestRuntime();
    ASSERT_TRUE(rt->loadFromText("a.json", R"({"objects":[{"name":"kept"}]})", "A"));
    std::string huge(400, '1');
    EXPECT_FALSE(rt->loadFromText("b.json", R"({"objects":[{"name":"x"},)" + huge + "]}", "B"));
    EXPECT_NE(rt->lastError().find("b.json"), std::string::npos) << rt->lastError();
    EXPECT_EQ(rt->sceneName(), "A");
    EXPECT_NE(rt->find("kept"), nullptr);
}

// Numbers beyond what a field holds are load errors naming the field, never a
// silent wrap or a conversion out of range.
TEST(SceneTextFaults, NumbersBeyondTheFieldTypeAreLoadErrors) {
    const struct {
        const char* object;
        const char* field;
    } cases[] = {
        {R"({"name":"x","components":[{"type":"UiText","fontSize":1e300}]})", "fontSize"},
        {R"({"name":"x","components":[{"type":"UiText","fontSize":-1e300}]})", "fontSize"},
        {R"({"name":"x","components":[{"type":"UiText","fontSize":4294967312}]})", "fontSize"},
        {R"({"name":"x","components":[{"type":"UiText","depth":1e300}]})", "depth"},
        {R"({"name":"x","position":[1e300,0,0]})", "position"},
        {R"({"name":"x","layer":4294967298})", "layer"},
    };
    for (const auto& c : cases) {
        auto rt = testing_support::makeTestRuntime();
        EXPECT_FALSE(rt->loadFromText("big.json", std::string(R"({"objects":[)") + c.object + "]}")) << c.object;
        EXPECT_NE(rt->lastError().find(c.field), std::string::npos) << rt->lastError();
    }
}

// A level's rules beyond what its clock, lives and pay hold are load errors
// naming the field and the range, before any of them is used.
TEST(SceneTextFaults, LevelRulesOutOfRangeAreLoadErrors) {
    const struct {
        const char* rules;
        const char* said;
    } cases[] = {
        {R"("timeLimit":1e10)", "field 'timeLimit': expected from 1 to 3600 seconds, got 10000000000.0"},
        {R"("timeLimit":0)", "field 'timeLimit': expected from 1 to 3600 seconds, got 0"},
        {R"("timeLimit":-30)", "field 'timeLimit': expected from 1 to 3600 seconds"},
        {R"("lives":0)", "field 'lives': expected from 1 to 99 lives, got 0"},
        {R"("lives":2147483647)", "field 'lives': expected from 1 to 99 lives"},
        {R"("earning":-150)", "field 'earning': expected from 0 to 100000 cash"},
        {R"("bound":0)", "field 'bound': expected from 1 to 100000 metres"},
        {R"("bound":1e300)", "field 'bound'"},
    };
    for (const auto& c : cases) {
        auto rt = testing_support::makeTestRuntime();
        const std::string scene =
            std::string(R"({"objects":[{"name":"Rules","components":[{"type":"LevelRules",)") + c.rules + "}]}]}";
        EXPECT_FALSE(rt->loadFromText("Level.json", scene)) << c.rules;
        EXPECT_NE(rt->lastError().find("Level.json: object 'Rules'"), std::string::npos) << rt->lastError();
        EXPECT_NE(rt->lastError().find(c.said), std::string::npos) << rt->lastError();
    }
    auto rt = testing_support::makeTestRuntime();
    EXPECT_TRUE(rt->loadFromText(
        "Level.json",
        R"({"objects":[{"name":"Rules","components":[{"type":"LevelRules","timeLimit":3600,"lives":99}]}]})"))
        << rt->lastError();
}

// Memory running out while a scene file is read or parsed is said as such:
// never as a file that is not JSON. The scene before stays.
TEST(SceneTextFaults, RunningOutOfMemoryWhileReadingASceneIsNotBadJson) {
    testing_support::TempDir dir;
    std::filesystem::create_directories(dir.file("scenes"));
    std::ofstream(dir.file("scenes/Big.json")) << R"({"objects":[{"name":")" << std::string(300000, 'n') << R"("}]})";
    int failures = 0;
    for (long n = 1;; ++n) {
        eng::RuntimeConfig config;
        config.assetDirs = {dir.path()};
        config.echoLog = false;
        eng::Runtime rt(config);
        ASSERT_TRUE(rt.loadFromText("a.json", R"({"objects":[{"name":"kept"}]})", "A"));
        bool loaded = false;
        long made = 0;
        {
            testing_support::AllocationFault fault(n, 65536);
            loaded = rt.loadNow("Big");
            made = fault.made();
        }
        if (made < n) {
            EXPECT_TRUE(loaded) << rt.lastError();
            break;
        }
        if (loaded) continue;
        ++failures;
        EXPECT_NE(rt.lastError().find("out of memory"), std::string::npos) << n << ": " << rt.lastError();
        EXPECT_EQ(rt.lastError().find("not valid JSON"), std::string::npos) << n << ": " << rt.lastError();
        EXPECT_NE(rt.find("kept"), nullptr) << n;
    }
    EXPECT_GT(failures, 2);
}

// Prefabs that each place the next one twice would build 2^depth objects from
// a few tiny files: the load stops at a cap far above any real scene.
TEST(SceneTextFaults, PrefabsThatMultiplyStopAtTheObjectCap) {
    testing_support::TempDir dir;
    std::filesystem::create_directories(dir.file("prefabs"));
    constexpr int kFiles = 23;
    for (int i = 0; i < kFiles; ++i) {
        std::string next = "P" + std::to_string(i + 1);
        std::string body = i + 1 < kFiles ? R"({"children":[{"prefab":")" + next + R"("},{"prefab":")" + next + "\"}]}"
                                          : std::string(R"({"name":"leaf"})");
        std::ofstream(dir.file("prefabs/P" + std::to_string(i) + ".json")) << body;
    }
    eng::RuntimeConfig config;
    config.assetDirs = {dir.path()};
    config.echoLog = false;
    eng::Runtime rt(config);
    ASSERT_TRUE(rt.loadFromText("a.json", R"({"objects":[{"name":"kept"}]})", "A"));
    EXPECT_FALSE(rt.loadFromText("bomb.json", R"({"objects":[{"prefab":"P0"}]})", "B"));
    EXPECT_NE(rt.lastError().find("too many objects"), std::string::npos) << rt.lastError();
    EXPECT_NE(rt.lastError().find("prefabs/P"), std::string::npos) << rt.lastError();
    EXPECT_NE(rt.find("kept"), nullptr);
}

// A prefab with one huge field, placed a thousand times, stays under the
// object cap but would copy that field into every instance: the load stops
// at a cap on the prefab text it places, far above any real scene's.
TEST(SceneTextFaults, ALargePrefabPlacedOverAndOverStopsAtTheTextCap) {
    testing_support::TempDir dir;
    std::filesystem::create_directories(dir.file("prefabs"));
    constexpr int kDoublings = 10;
    for (int i = 0; i < kDoublings; ++i) {
        std::string next = "P" + std::to_string(i + 1);
        std::ofstream(dir.file("prefabs/P" + std::to_string(i) + ".json"))
            << R"({"children":[{"prefab":")" + next + R"("},{"prefab":")" + next + "\"}]}";
    }
    std::ofstream(dir.file("prefabs/P" + std::to_string(kDoublings) + ".json"))
        << R"({"name":")" + std::string(100000, 'n') + "\"}";
    eng::RuntimeConfig config;
    config.assetDirs = {dir.path()};
    config.echoLog = false;
    eng::Runtime rt(config);
    ASSERT_TRUE(rt.loadFromText("a.json", R"({"objects":[{"name":"kept"}]})", "A"));
    ASSERT_TRUE(rt.loadFromText("few.json", R"({"objects":[{"prefab":"P5"}]})", "Few")) << rt.lastError();
    EXPECT_FALSE(rt.loadFromText("many.json", R"({"objects":[{"prefab":"P0"}]})", "Many"));
    EXPECT_NE(rt.lastError().find("too much prefab"), std::string::npos) << rt.lastError();
    EXPECT_EQ(rt.sceneName(), "Few");
}
