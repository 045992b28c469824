#include "helicopter/Joint.h"
#include "support/HeliPilot.h"

#include <gtest/gtest.h>

using heli_test::Flight;
using heli_test::HeliPilot;

namespace {

// The hook hangs this far below the helicopter; the load hangs from it by the
// height at which the hook first touched its volume.
constexpr float kHookDrop = 3.4f;

class Level7 : public testing::TestWithParam<eng::InputProfile> {};

TEST_P(Level7, AScriptedFlightHooksTheLoadDropsItInTheZoneAndCompletesTheLevel) {
    Flight f("Level7", GetParam());
    ASSERT_NE(f.heli, nullptr);
    HeliPilot pilot(f);
    pilot.touch = GetParam() == eng::InputProfile::Touch;
    f.run(1); // the HUD places its buttons
    eng::ObjectRef load(f.rt->find("Load"));
    Joint* joint = load->getComponent<Joint>();
    const glm::vec3 pickUp = load->transform().position();
    const glm::vec3 zone = f.rt->find("Drop Zone/Cube2")->transform().position();
    const int kMaxFrames = 60 * 300;

    // Take off and fly over the load, then let the hook down into its volume.
    const glm::vec3 over = pickUp + glm::vec3(0.f, 14.f, 0.f);
    while (pilot.frame < kMaxFrames && pilot.flying() && !(pilot.distanceTo(over) < 1.f && pilot.speed() < 0.02f))
        pilot.toward(over, true);
    // Just into the top of the load's volume, so that the hook-up comes at the end of a slow descent.
    const glm::vec3 reach = pickUp + glm::vec3(0.f, kHookDrop + 4.8f, 0.f);
    while (pilot.frame < kMaxFrames && pilot.flying() && !joint->hooked()) pilot.toward(reach, true);
    ASSERT_TRUE(joint->hooked()) << "frame " << pilot.frame;
    EXPECT_EQ(f.store().get(key::attached), 1);

    // Carry it over the drop zone high enough to clear everything.
    const float hang = f.position().y - load->transform().position().y;
    const glm::vec3 above = zone + glm::vec3(0.f, hang + 8.f, 0.f);
    while (pilot.frame < kMaxFrames && pilot.flying() && !(pilot.distanceTo(above) < 1.5f && pilot.speed() < 0.02f)) {
        pilot.toward(above, true);
        ASSERT_TRUE(joint->hooked()) << "lost the load at frame " << pilot.frame;
    }
    // Let the load down into the zone.
    const glm::vec3 low = zone + glm::vec3(0.f, hang, 0.f);
    while (pilot.frame < kMaxFrames && pilot.flying() && f.rt->findAny("Helicopter/hook")) pilot.toward(low, true);
    ASSERT_EQ(f.rt->findAny("Helicopter/hook"), nullptr) << "never dropped";

    // Climb away while the level counts the drop.
    for (int i = 0; i < 200 && f.rt->sceneName() == "Level7"; ++i) pilot.toward(low + glm::vec3(0, 10, 0), true);
    EXPECT_EQ(f.store().get(key::GameOver), "LevelComplete");
    EXPECT_EQ(f.rt->sceneName(), "Game Over");
}

INSTANTIATE_TEST_SUITE_P(Profiles, Level7, testing::Values(eng::InputProfile::DesktopHost, eng::InputProfile::Touch),
                         [](const auto& info) {
                             return info.param == eng::InputProfile::Touch ? "PadOnAPhone" : "KeysOnTheDesktop";
                         });

} // namespace
