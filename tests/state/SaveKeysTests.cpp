// The save holds progress and settings only: the signals the objects of a
// level pass each other stay in memory, whichever kind of level is played,
// and a save written by an older build that still carries them loads.
#include "support/HeliTestSupport.h"
#include "support/LevelDriver.h"
#include "support/TempDir.h"

#include "platform/store/Store.h"
#include "state/GameKeys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testing_support::TempDir;

// Every signal between objects, by the name a save would give it.
const std::vector<std::string> kSignals = {
    "cam",         "selection",  "selectionOn",  "help", "hornStart",   "shake",     "timeStart",
    "targetfirst", "pausetouch", "increasedrag", "stop", "Rotatespeed", "leftright", "frwrdrev",
    "up",          "raydis",     "upBtn",        "grab", "Drop",        "GreenSign", "attached",
};

void expectNoSignalSaved(const eng::Store& store, const std::string& what) {
    for (const auto& [name, value] : store.values())
        EXPECT_EQ(std::find(kSignals.begin(), kSignals.end(), name), kSignals.end())
            << what << " saves the signal \"" << name << "\"";
}

TEST(SaveKeys, TruckLevelsKeepTheirSignalsOutOfTheSave) {
    for (int level : {0, 1}) { // the free drive and a career road
        levelbot::Driver d(1, 1, level);
        ASSERT_TRUE(d.loaded) << d.rt->lastError();
        d.startDriving();
        for (int i = 0; i < 600 && d.inLevel(); ++i) {
            if (d.store().get(key::selection) != 0) d.steerToward(d.autopilotSteer());
            d.frame();
        }
        EXPECT_NE(d.store().get(key::selection), 0) << "the level never handed over the truck";
        expectNoSignalSaved(d.store(), "Level" + std::to_string(level));
        EXPECT_EQ(d.store().get(key::Level), level) << "progress stays in the save";
    }
}

TEST(SaveKeys, HelicopterLevelsKeepTheirSignalsOutOfTheSave) {
    heli_test::Flight f("Level7", eng::InputProfile::DesktopHost, 7);
    ASSERT_NE(f.heli, nullptr);
    auto& in = f.rt->service<eng::Input>();
    in.feedKey(eng::keys::Up, true); // climb: the height and climb signals change
    for (int i = 0; i < 300; ++i) f.rt->frame(1.f / 60.f);
    const eng::Store& s = f.rt->service<eng::Store>();
    EXPECT_GT(f.height(), 0.f);
    expectNoSignalSaved(s, "Level7");
}

TEST(SaveKeys, AnOlderSaveCarryingSignalsStillLoadsAndItsSignalsAreNotRead) {
    TempDir dir;
    const std::string path = dir.file("save.json");
    {
        // As an older build saved them: the signals as lasting keys.
        eng::Store old;
        old.setFile(path);
        old.set(eng::StoreKey<int32_t>{"cam"}, 3);
        old.set(eng::StoreKey<int32_t>{"selection"}, 1);
        old.set(eng::StoreKey<float>{"frwrdrev"}, 0.5f);
        old.set(key::TotalEarning, 4321);
        old.set(key::UnlockedLevel, 3);
        ASSERT_TRUE(old.flush());
    }
    auto rt = testing_support::makeTestRuntime();
    eng::Store& s = rt->service<eng::Store>();
    s.setFile(path);
    EXPECT_TRUE(s.setAside().empty()) << "the older save was taken for damaged";
    EXPECT_EQ(s.get(key::TotalEarning), 4321);
    EXPECT_EQ(s.get(key::UnlockedLevel), 3);
    EXPECT_EQ(s.get(key::cam), 0) << "a signal starts afresh in every run";
    s.set(key::cam, 2);
    EXPECT_EQ(s.get(key::cam), 2);
    EXPECT_TRUE(rt->loadNow("Level1")) << rt->lastError();
}

} // namespace
