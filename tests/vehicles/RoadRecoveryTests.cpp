#include "support/HudTestSupport.h"
#include "support/TestRuntime.h"

#include "level/LevelHud.h"
#include "run/LevelRun.h"
#include "vehicles/RoadRecovery.h"

#include "platform/input/Input.h"
#include "platform/physics/RigidBody.h"

#include <algorithm>
#include <functional>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

using testing_support::runFrames;

namespace {

struct OnTheRoad {
    std::unique_ptr<eng::Runtime> rt = testing_support::makeTestRuntime();
    eng::SceneObject* truck = nullptr;
    RoadRecovery* recovery = nullptr;
    LevelHud* hud = nullptr;
    OnTheRoad() {
        rt->service<eng::Input>().setProfile(eng::InputProfile::DesktopHost);
        EXPECT_TRUE(rt->loadNow("Level1"));
        runFrames(*rt, 120);
        truck = rt->find("Truck1");
        recovery = truck->getComponent<RoadRecovery>();
        hud = rt->find("Hud Camera")->getComponent<LevelHud>();
        // Up the road for a few seconds, so that a place on it is remembered.
        rt->service<eng::Input>().feedKey(eng::keys::Up, true);
        runFrames(*rt, 180);
        rt->service<eng::Input>().feedKey(eng::keys::Up, false);
        runFrames(*rt, 60);
    }
    float clock() const { return rt->service<LevelRun>().countdown(); }
    bool backOnTheRoad(const glm::vec3& safe) const {
        return glm::distance(truck->transform().position(), safe) < 3.f && truck->transform().up().y > 0.9f;
    }
};

// Off the edge of the world, on its roof, or when the player asks: the
// truck is set back upright where it last stood on the road, for a few seconds of the clock.
TEST(RoadRecovery, TheTruckComesBackToTheRoad) {
    struct Case {
        const char* name;
        std::function<void(OnTheRoad&)> trouble;
        int frames;
    };
    const Case cases[] = {
        {"fell off the world",
         [](OnTheRoad& r) {
             r.truck->transform().setPosition({-1330.f, -40.f, 0.f});
         },
         5},
        {"on its roof",
         [](OnTheRoad& r) { r.truck->transform().setRotation(glm::angleAxis(3.14159f, glm::vec3(0.f, 0.f, 1.f))); },
         240},
        {"the R key", [](OnTheRoad& r) { r.rt->service<eng::Input>().feedKey(eng::keys::R, true); }, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OnTheRoad r;
        ASSERT_NE(r.recovery, nullptr);
        const glm::vec3 safe = r.recovery->safePosition();
        EXPECT_GT(safe.z, 15.f) << "a place up the road, not the start";
        const float before = r.clock();
        c.trouble(r);
        runFrames(*r.rt, c.frames);
        EXPECT_EQ(r.recovery->resets(), 1);
        EXPECT_TRUE(r.backOnTheRoad(safe)) << r.truck->transform().position().y;
        EXPECT_LT(r.clock(), before - r.recovery->penaltySeconds + 0.5f);
        runFrames(*r.rt, 60);
        EXPECT_EQ(r.recovery->resets(), 1) << "it stays on the road";
    }
}

// Driven straight off the road across the plain, the truck is set back on
// the road once it has been beyond the level's bound for a moment.
TEST(RoadRecovery, ATruckDrivenOffTheRoadIsSetBack) {
    OnTheRoad r;
    const glm::vec3 safe = r.recovery->safePosition();
    const float before = r.clock();
    r.truck->transform().setRotation(glm::angleAxis(-1.5708f, glm::vec3(0.f, 1.f, 0.f)));
    auto& input = r.rt->service<eng::Input>();
    input.feedKey(eng::keys::Up, true);
    float farthest = 0.f;
    for (int frame = 0; frame < 60 * 30 && r.recovery->resets() == 0; ++frame) {
        runFrames(*r.rt, 1);
        farthest = std::max(farthest, glm::distance(r.truck->transform().position(), safe));
    }
    input.feedKey(eng::keys::Up, false);
    EXPECT_EQ(r.recovery->resets(), 1);
    EXPECT_GT(farthest, r.rt->service<LevelRun>().bound()) << "it left the road";
    // Where it last stood on the road: at most the road's width from where it turned off.
    EXPECT_LT(glm::distance(r.recovery->safePosition(), safe), 10.f);
    EXPECT_TRUE(r.backOnTheRoad(r.recovery->safePosition()));
    EXPECT_LT(r.clock(), before - r.recovery->penaltySeconds);
}

// A truck that never left the road is never moved.
TEST(RoadRecovery, ATruckOnTheRoadIsLeftAlone) {
    OnTheRoad r;
    runFrames(*r.rt, 300);
    EXPECT_EQ(r.recovery->resets(), 0);
}

} // namespace

namespace {

// On a phone: a tap on the HUD's reset button sets a stuck truck back too.
TEST(RoadRecovery, TheHudButtonResetsTheTruck) {
    OnTheRoad r;
    r.rt->service<eng::Input>().setProfile(eng::InputProfile::Touch);
    const glm::vec2 at = hud_test::screenOf(*r.rt, "Hud/Controls/Reset Button", "Hud/Hud Camera");
    hud_test::Fingers f{*r.rt};
    f.down(3, at);
    runFrames(*r.rt, 2);
    EXPECT_EQ(r.recovery->resets(), 1);
}

} // namespace
