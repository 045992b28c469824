// Every truck level of the career, and the free drive, played start to end
// by a bot through the player's controls: touches in the touch profile, the
// keyboard in the desktop profile. Three drivers each level: a relaxed first
// drive (the first truck held to 45 km/h) that still beats the clock, a
// careful one in the first truck that earns two stars, and the same in the
// fastest truck for three. Prints the share of the time limit left.
#include "support/LevelBot.h"
#include "support/LevelRunOf.h"

#include "platform/store/Store.h"
#include "state/GameKeys.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using levelbot::Driver;
using levelbot::LevelBot;
using levelbot::Profile;

enum class Tier { Relaxed, Careful, Quick };

struct Case {
    int level;
    Profile profile;
    Tier tier;
};

int truckOf(Tier t) {
    return t == Tier::Quick ? 4 : 1;
}
float topSpeedOf(Tier t) {
    return t == Tier::Relaxed ? 45.f / 3.6f : 1e9f;
}
const char* tierName(Tier t) {
    return t == Tier::Relaxed ? "Relaxed" : t == Tier::Careful ? "Careful" : "Quick";
}

std::string nameOf(const testing::TestParamInfo<Case>& info) {
    return "Level" + std::to_string(info.param.level) + tierName(info.param.tier) +
           (info.param.profile == Profile::Touch ? "Touch" : "Keyboard");
}

const char* keyName(eng::Key k) {
    switch (k) {
    case eng::keys::Up: return "up";
    case eng::keys::Left: return "left";
    case eng::keys::Right: return "right";
    case eng::keys::L: return "l";
    default: return "space";
    }
}

// With TRUNDLO_BOT_REPLAY_DIR set, a keyboard run leaves what the game needs
// to play it again (scripts/level-shots takes its screenshots so): the keys
// as an input script, a save that picks this level and truck, and the frame
// halfway through the drive.
void writeReplay(const Driver& d, long long halfway) {
    const char* dir = std::getenv("TRUNDLO_BOT_REPLAY_DIR");
    if (!dir || d.profile != Profile::Keyboard) return;
    namespace fs = std::filesystem;
    fs::path root = fs::path(dir) / d.scene;
    fs::create_directories(root / "data");
    std::ofstream script(root / "keys.json");
    script << "[\n";
    for (size_t i = 0; i < d.keyLog.size(); ++i)
        script << (i ? ",\n" : "") << " {\"frame\": " << d.keyLog[i].frame << ", \"key\": \""
               << keyName(d.keyLog[i].key) << "\", \"down\": " << (d.keyLog[i].down ? "true" : "false") << "}";
    script << "\n]\n";
    std::ofstream(root / "halfway") << halfway << "\n";
    eng::Store save;
    save.setFile((root / "data" / "save.json").string());
    save.set(key::Level, d.rt->service<eng::Store>().get(key::Level));
    save.set(key::Truck, 1);
    save.flush();
}

class CareerBot : public testing::TestWithParam<Case> {};

TEST_P(CareerBot, DrivesTheLevelToItsEndWithTheControls) {
    const Case c = GetParam();
    Driver d(1, truckOf(c.tier), c.level, c.profile);
    ASSERT_TRUE(d.loaded) << d.rt->lastError();
    ASSERT_NE(d.drive, nullptr) << "the pedals activated no truck";
    ASSERT_FALSE(d.line.empty()) << "no road";
    LevelBot bot(d, topSpeedOf(c.tier));
    const long long start = d.frames;
    levelbot::Result r = bot.drive(int(levelRunOf(*d.hud).countdown() * 60.f) + 600);
    const float driven = float(d.frames - start) * levelbot::kFrame;
    std::printf("%s %s %s: %s after %.1f km in %.1f s, %.0f of %.0f s left (%.0f %%), %d stars, slow motion",
                d.scene.c_str(), tierName(c.tier), c.profile == Profile::Touch ? "touch" : "keys", r.gameOver.c_str(),
                r.distance / 1000.f, r.used(), r.timeLeft, r.limit, 100.f * r.share(), r.stars);
    for (float s : r.slowMoments) std::printf(" %.1f s", s);
    std::printf("\n");
    if (c.tier == Tier::Careful) writeReplay(d, (d.frames - start) / 2);
    EXPECT_GT(r.lowestUp, 0.9f) << "the truck leaned over";
    if (bot.dusk()) {
        EXPECT_TRUE(r.lights) << "the light switch left the headlights off";
    }
    // The truck's 6 m body passes a slow-motion volume at a tenth of its
    // speed: at the 19 m/s of the slowest truck that alone is over 3 s (a
    // relaxed drive at 45 km/h takes five, and may).
    for (float s : c.tier == Tier::Relaxed ? std::vector<float>{} : r.slowMoments) {
        EXPECT_GE(s, 1.8f) << "a slow-motion moment too short to see";
        EXPECT_LE(s, 3.6f) << "a slow-motion moment that drags on";
    }
    if (!d.hasFinish()) {
        // The free drive: nothing ends it but the clock.
        EXPECT_EQ(r.gameOver, "TimeUp");
        EXPECT_GT(driven, r.limit - 1.f);
        EXPECT_GT(r.distance, 3000.f) << "did not keep driving round";
        EXPECT_TRUE(r.hit.empty()) << r.hit;
        return;
    }
    ASSERT_EQ(r.gameOver, "LevelComplete") << "stopped at road point " << d.lineIndex << " of " << d.line.size()
                                           << (r.hit.empty() ? "" : ", hit " + r.hit);
    switch (c.tier) {
    case Tier::Relaxed: EXPECT_GE(r.share(), 0.05f) << "a first drive at 45 km/h runs out of time"; break;
    case Tier::Careful:
        EXPECT_EQ(r.stars, 2) << "a careful drive in the first truck: " << 100.f * r.runShare() << " % left";
        break;
    case Tier::Quick:
        EXPECT_EQ(r.stars, 3) << "a careful drive in the fastest truck: " << 100.f * r.runShare() << " % left";
        break;
    }
}

std::vector<Case> truckLevels() {
    std::vector<Case> cases;
    for (Profile p : {Profile::Touch, Profile::Keyboard}) cases.push_back({0, p, Tier::Careful});
    for (int level : {1, 2, 3, 4, 5, 6, 8, 9}) {
        cases.push_back({level, Profile::Touch, Tier::Careful});
        for (Tier t : {Tier::Relaxed, Tier::Careful, Tier::Quick}) cases.push_back({level, Profile::Keyboard, t});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Levels, CareerBot, testing::ValuesIn(truckLevels()), nameOf);

// The middle trucks meet the traffic at other places on the road; they
// finish too, and never earn less than the first truck.
class FasterTruck : public testing::TestWithParam<int> {};

TEST_P(FasterTruck, FinishesEveryTruckLevelAmongTheTraffic) {
    for (int level : {1, 2, 3, 4, 5, 6, 8, 9}) {
        Driver d(1, GetParam(), level, Profile::Keyboard);
        ASSERT_TRUE(d.loaded) << d.rt->lastError();
        LevelBot bot(d);
        levelbot::Result r = bot.drive(int(levelRunOf(*d.hud).timeLimit() * 60.f) + 600);
        std::printf("%s truck %d: %s, %.0f %% of the time left\n", d.scene.c_str(), GetParam(), r.gameOver.c_str(),
                    100.f * r.share());
        EXPECT_EQ(r.gameOver, "LevelComplete") << d.scene << " stopped at road point " << d.lineIndex;
        EXPECT_GE(r.stars, 2) << d.scene;
    }
}

INSTANTIATE_TEST_SUITE_P(Trucks, FasterTruck, testing::Values(2, 3),
                         [](const testing::TestParamInfo<int>& info) { return "Truck" + std::to_string(info.param); });

} // namespace
