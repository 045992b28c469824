// Both helicopter levels flown start to end with the player's controls: the
// pad on a phone, the keys on the desktop. Prints the share of time left.
#include "helicopter/CargoHook.h"
#include "level/LevelHud.h"
#include "support/HeliPilot.h"
#include "support/LevelRunOf.h"

#include "platform/device/Device.h"
#include "platform/render/Camera.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

using heli_test::Flight;
using heli_test::HeliPilot;

namespace {

// The hook hangs this far below the helicopter; the load hangs from it by the
// height at which the hook first touched its volume.
constexpr float kHookDrop = 3.4f;

// Three pilots: a slow first flight that still beats the clock, a careful
// one that earns two stars and a quick one that earns three.
enum class Pace { Slow, Careful, Quick };

struct Case {
    int level;
    eng::InputProfile profile;
    Pace pace;
};

const char* paceName(Pace p) {
    return p == Pace::Slow ? "Slow" : p == Pace::Careful ? "Careful" : "Quick";
}

class HelicopterLevel : public testing::TestWithParam<Case> {};

TEST_P(HelicopterLevel, AScriptedFlightHooksTheLoadDropsItInTheZoneAndCompletesTheLevel) {
    const Case c = GetParam();
    const std::string scene = "Level" + std::to_string(c.level);
    Flight f(scene, c.profile, c.level);
    ASSERT_NE(f.heli, nullptr);
    HeliPilot pilot(f);
    pilot.touch = c.profile == eng::InputProfile::Touch;
    if (c.pace == Pace::Slow) pilot.cruise = 0.25f;
    if (c.pace == Pace::Quick) pilot.cruise = 0.5f, pilot.lateBraking = 0.07f;
    // How still it waits over the load and the zone before it goes down: a
    // quick pilot starts down while still drifting in.
    const float settle = c.pace == Pace::Quick ? 4.f : 1.f;
    f.run(1); // the HUD places its buttons
    auto* hud = f.rt->find("Hud Camera")->getComponent<LevelHud>();
    const float limit = levelRunOf(*hud).countdown();
    eng::ObjectRef load(f.rt->find("Load"));
    CargoHook* joint = load->getComponent<CargoHook>();
    const glm::vec3 pickUp = load->transform().position();
    const glm::vec3 zone = f.rt->find("Drop Zone/Cube2")->transform().position();
    const int kMaxFrames = 60 * 300;

    // Take off and fly over the load, then let the hook down into its volume.
    const glm::vec3 over = pickUp + glm::vec3(0.f, 14.f, 0.f);
    while (pilot.frame < kMaxFrames && pilot.flying() &&
           !(pilot.distanceTo(over) < settle && pilot.speed() < 0.02f * settle))
        pilot.toward(over, true);
    // Just into the top of the load's volume, so that the hook-up comes at the end of a slow descent.
    const glm::vec3 reach = pickUp + glm::vec3(0.f, kHookDrop + 4.8f, 0.f);
    while (pilot.frame < kMaxFrames && pilot.flying() && !joint->hooked()) pilot.toward(reach, true);
    ASSERT_TRUE(joint->hooked()) << "frame " << pilot.frame;
    EXPECT_EQ(f.store().get(key::attached), 1);

    // Carry it over the drop zone high enough to clear everything. Once the
    // camera has swung round (two seconds), the load and the zone stay in
    // view above the controls, which take the bottom of the screen.
    const float hang = f.position().y - load->transform().position().y;
    const glm::vec3 above = zone + glm::vec3(0.f, hang + 8.f, 0.f);
    const glm::vec2 screen = f.rt->service<eng::Device>().screenSize();
    auto inView = [&](glm::vec3 world) {
        glm::vec3 s = eng::Camera::main(*f.rt)->worldToScreenPoint(world);
        return s.z > 0.f && s.x > 0.03f * screen.x && s.x < 0.97f * screen.x && s.y > 0.28f * screen.y &&
               s.y < 0.92f * screen.y;
    };
    int carried = 0, loadOut = 0, zoneOut = 0;
    while (pilot.frame < kMaxFrames && pilot.flying() &&
           !(pilot.distanceTo(above) < 1.5f * settle && pilot.speed() < 0.02f * settle)) {
        pilot.toward(above, true);
        ASSERT_TRUE(joint->hooked()) << "lost the load at frame " << pilot.frame;
        if (++carried < 120) continue;
        loadOut += !inView(load->transform().position());
        zoneOut += !inView(zone);
    }
    EXPECT_GT(carried, 600);
    EXPECT_EQ(loadOut, 0) << "frames of " << carried << " with the load out of view or under the controls";
    EXPECT_EQ(zoneOut, 0) << "frames of " << carried << " with the drop zone out of view or under the controls";
    // Let the load down into the zone.
    const glm::vec3 low = zone + glm::vec3(0.f, hang, 0.f);
    while (pilot.frame < kMaxFrames && pilot.flying() && f.rt->findAny("Helicopter/hook")) pilot.toward(low, true);
    ASSERT_EQ(f.rt->findAny("Helicopter/hook"), nullptr) << "never dropped";

    // Climb away while the level counts the drop.
    float left = levelRunOf(*hud).countdown();
    for (int i = 0; i < 200 && f.rt->sceneName() == scene; ++i) {
        left = levelRunOf(*hud).countdown();
        pilot.toward(low + glm::vec3(0, 10, 0), true);
    }
    EXPECT_EQ(f.store().get(key::GameOver), "LevelComplete");
    EXPECT_EQ(f.rt->sceneName(), "Game Over");
    const int stars = f.store().get(key::star);
    std::printf("%s %s %s: %.1f s flown, %.0f of %.0f s left (%.0f %%), %d stars\n", scene.c_str(), paceName(c.pace),
                pilot.touch ? "pad" : "keys", limit - left, left, limit, 100.f * left / limit, stars);
    switch (c.pace) {
    case Pace::Slow: EXPECT_GE(left / limit, 0.05f) << "a slow first flight runs out of time"; break;
    case Pace::Careful: EXPECT_EQ(stars, 2) << 100.f * left / limit << " % left"; break;
    case Pace::Quick: EXPECT_EQ(stars, 3) << 100.f * left / limit << " % left"; break;
    }
}

std::vector<Case> helicopterLevels() {
    std::vector<Case> cases;
    for (int level : {7, 10}) {
        cases.push_back({level, eng::InputProfile::Touch, Pace::Careful});
        for (Pace p : {Pace::Slow, Pace::Careful, Pace::Quick})
            cases.push_back({level, eng::InputProfile::DesktopHost, p});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Levels, HelicopterLevel, testing::ValuesIn(helicopterLevels()), [](const auto& info) {
    return "Level" + std::to_string(info.param.level) + paceName(info.param.pace) +
           (info.param.profile == eng::InputProfile::Touch ? "PadOnAPhone" : "KeysOnTheDesktop");
});

} // namespace
