#include "cameras/SmoothFollowLevel.h"
#include "level/ArrowCollider.h"
#include "state/GameKeys.h"
#include "support/LevelDriver.h"
#include "support/LevelRunOf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <variant>

namespace {

using levelbot::Driver;
using levelbot::kFrame;

// A fair player's lap: forward gear, race pedal held, the wheel turned along
// the road and round the obstacles standing on it.
bool driveToFinish(Driver& d, int budget) {
    d.startDriving();
    for (int i = 0; i < budget && d.inLevel(); ++i) {
        if (d.atFinish()) return true;
        if (d.store().get(key::selection) != 0) d.steerToward(d.autopilotSteer());
        d.frame();
    }
    return false;
}

TEST(Level1, DrivingToTheFinishCompletesTheLevel) {
    Driver d;
    ASSERT_TRUE(d.loaded) << d.rt->lastError();
    ASSERT_NE(d.drive, nullptr) << "the pedals activated no truck";
    EXPECT_EQ(d.truck->name(), "Truck1");
    EXPECT_FLOAT_EQ(levelRunOf(*d.hud).runTimer(), 221.f);
    const long long start = d.frames;
    ASSERT_TRUE(driveToFinish(d, 221 * 60)) << "stopped at road point " << d.lineIndex << " of " << d.line.size();
    const float lapSeconds = float(d.frames - start) * kFrame;
    std::printf("lap %.1f s of frames, %.1f s game time\n", lapSeconds, float(d.rt->time().time));
    // A fair lap uses about two thirds of the limit; the autopilot drives a little better than that.
    EXPECT_GT(lapSeconds, 70.f);
    EXPECT_LT(lapSeconds, 190.f);
    EXPECT_TRUE(d.drive->object().getComponent<eng::RigidBody>()->isKinematic());

    int earning = 0;
    float runTimer = 0.f;
    const long long finishFrame = d.frames;
    while (d.inLevel() && d.frames < finishFrame + 200) {
        earning = levelRunOf(*d.hud).earning();
        runTimer = levelRunOf(*d.hud).runTimer();
        d.frame();
    }
    ASSERT_FALSE(d.inLevel());
    EXPECT_EQ(d.rt->sceneName(), "Game Over");
    EXPECT_NEAR(float(d.frames - finishFrame) * kFrame, 2.f, 0.1f);
    EXPECT_EQ(d.store().get(key::GameOver), "LevelComplete");
    EXPECT_EQ(d.store().get(key::Earning), earning);
    // The run timer of the last frame, less at most that frame's time, fraction dropped.
    int time = d.store().get(key::TimeInt);
    EXPECT_TRUE(time == int(runTimer) || time == int(runTimer - kFrame)) << time << " vs " << runTimer;
    EXPECT_GT(time, 0);
}

// The arrow above the cab points at one target after another along the road,
// and every target the truck drives through is hidden.
TEST(Level1, TheArrowPointsFromTargetToTargetUpToTheFinish) {
    Driver d;
    ASSERT_TRUE(d.loaded) << d.rt->lastError();
    auto* sensor = d.truck->transform().find("Objective Sensor");
    auto* arrow = d.truck->transform().find("Objective Arrow");
    ASSERT_TRUE(sensor && arrow);
    auto* list = sensor->object().getComponent<ArrowCollider>();
    ASSERT_EQ(list->waypoints.size(), 5u);
    ASSERT_TRUE(list->waypoints[0]) << "the targets did not resolve";
    d.frame(); // the chosen truck's parts start with its first frame
    ASSERT_TRUE(list->waypoint);
    std::vector<int> order{list->index()};
    float worstAim = 1.f;
    d.beforeFrame = [&] {
        if (list->index() != order.back()) order.push_back(list->index());
        glm::vec3 to = list->waypoint->transform().position() - arrow->position();
        worstAim = std::min(worstAim, glm::dot(arrow->forward(), glm::normalize(to)));
    };
    ASSERT_TRUE(driveToFinish(d, 221 * 60)) << "stopped at road point " << d.lineIndex;
    EXPECT_GT(worstAim, 0.999f) << "the arrow turned away from its target";
    // All five reached in order; after the last the list points at the first again.
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4, 0}));
    for (auto& target : list->waypoints) EXPECT_FALSE(target->activeSelf()) << target->name();
}

TEST(Level1, EveryTruckModelDrivesTheRoadUprightWithinItsTopSpeed) {
    for (int model : {1, 2, 3, 4}) {
        Driver d(1, model);
        ASSERT_TRUE(d.loaded) << d.rt->lastError();
        ASSERT_NE(d.drive, nullptr) << "Truck " << model;
        EXPECT_EQ(d.truck->name(), "Truck" + std::to_string(model));
        float lowestUp = 1.f, fastest = 0.f;
        d.beforeFrame = [&] {
            lowestUp = std::min(lowestUp, d.truck->transform().up().y);
            fastest = std::max(fastest, glm::length(d.truck->getComponent<eng::RigidBody>()->velocity()) * 3.6f);
        };
        EXPECT_TRUE(driveToFinish(d, 221 * 60)) << "Truck " << model << " stopped at road point " << d.lineIndex;
        std::printf("Truck%d: %.1f s, top %.0f, lowest up %.3f\n", model, float(d.rt->time().time), fastest, lowestUp);
        EXPECT_GT(lowestUp, 0.95f) << "Truck " << model << " leaned over in a turn";
        // Road speed counts a turn of the wheel as six radii, a little short of its true circumference.
        EXPECT_LT(fastest, d.drive->TopSpeed * 3.1416f / 3.f + 4.f) << "Truck " << model;
        EXPECT_GT(fastest, 55.f) << "Truck " << model;
    }
}

TEST(Level1, DrivingIntoAnObstacleEndsTheLevelAsCrash) {
    Driver d;
    ASSERT_TRUE(d.loaded) << d.rt->lastError();
    // Leave the road to the right, into the first barrels on that side.
    eng::SceneObject* barrel = nullptr;
    float best = 1e9f;
    for (auto* o : d.rt->findAllWithTag("Hardle")) {
        float dist = glm::distance(o->transform().position(), d.truck->transform().position());
        if (dist < best) best = dist, barrel = o;
    }
    ASSERT_NE(barrel, nullptr);
    glm::vec3 at = barrel->transform().position();
    d.startDriving();
    long long hitFrame = -1;
    for (int i = 0; i < 60 * 60 && hitFrame < 0; ++i) {
        glm::vec3 f = d.truck->transform().forward();
        glm::vec2 fwd = glm::normalize(glm::vec2(f.x, f.z));
        glm::vec2 to = glm::normalize(glm::vec2(at.x, at.z) - d.truckXZ());
        float angle = glm::degrees(std::atan2(fwd.y * to.x - fwd.x * to.y, glm::dot(fwd, to)));
        if (d.store().get(key::selection) != 0) d.steerToward(angle * 2.f);
        d.frame();
        if (d.store().get(key::shake) == 1) hitFrame = d.frames;
    }
    ASSERT_GE(hitFrame, 0) << "never hit the obstacle";
    EXPECT_EQ(d.store().get(key::selection), 0);
    ASSERT_TRUE(d.runUntil([&] { return !d.inLevel(); }, 400));
    EXPECT_NEAR(float(d.frames - hitFrame) * kFrame, 2.f, 0.1f);
    EXPECT_EQ(d.store().get(key::GameOver), "Crash");
    EXPECT_EQ(d.store().get(key::Earning), 0);
    EXPECT_EQ(d.store().get(key::TimeInt), 0);
    EXPECT_EQ(d.rt->sceneName(), "Game Over");
}

TEST(Level1, WaitingEndsTheLevelAsTimeUp) {
    Driver d;
    ASSERT_TRUE(d.loaded) << d.rt->lastError();
    for (int i = 0; i < 240 * 10 && d.inLevel(); ++i) d.rt->frame(0.1f);
    EXPECT_EQ(d.rt->sceneName(), "Game Over");
    EXPECT_EQ(d.store().get(key::GameOver), "TimeUp");
    EXPECT_EQ(d.store().get(key::Earning), 0);
    EXPECT_EQ(d.store().get(key::TimeInt), 0);
    EXPECT_GT(d.rt->time().time, 167.f);
}

PauseMenuScript* pauseMenuOf(Driver& d) {
    return d.hud->pauseMenu ? d.hud->pauseMenu->getComponentInChildren<PauseMenuScript>(true) : nullptr;
}

// Lifts every finger, then taps the pause button with the first finger on the screen.
void pause(Driver& d) {
    d.releaseWheel();
    d.liftPedal(d.hud->raceButton);
    d.run(2);
    d.tap(d.hud->pauseButton);
}

void pressMenuButton(Driver& d, const eng::ObjectRef& button) {
    glm::vec2 p = d.screenPointOf(button);
    d.input().feedPointerDown(levelbot::kTapFinger, p);
    d.frame();
    d.input().feedPointerUp(levelbot::kTapFinger, p);
    d.frame();
}

TEST(Level1, PauseFreezesTimersAndTruckAndResumeGoesOn) {
    Driver d;
    ASSERT_TRUE(d.loaded) << d.rt->lastError();
    d.startDriving();
    for (int i = 0; i < 300; ++i) {
        d.steerToward(d.autopilotSteer());
        d.frame();
    }
    ASSERT_GT(d.speedKmh(), 20.f);
    pause(d);
    ASSERT_EQ(d.rt->time().timeScale, 0.f);
    ASSERT_TRUE(d.hud->pauseMenu->activeSelf());
    const float countdown = levelRunOf(*d.hud).countdown(), runTimer = levelRunOf(*d.hud).runTimer();
    const glm::vec3 at = d.truck->transform().position();
    d.run(300);
    EXPECT_EQ(levelRunOf(*d.hud).countdown(), countdown);
    EXPECT_EQ(levelRunOf(*d.hud).runTimer(), runTimer);
    EXPECT_EQ(d.truck->transform().position(), at);

    PauseMenuScript* menu = pauseMenuOf(d);
    ASSERT_NE(menu, nullptr);
    pressMenuButton(d, menu->resumeButton);
    // A resume may show an advertisement that holds time until it closes.
    ASSERT_TRUE(d.runUntil([&] { return d.rt->time().timeScale == 1.f; }, 60 * 30));
    EXPECT_FALSE(d.hud->pauseMenu->activeSelf());
    d.run(30);
    EXPECT_LT(levelRunOf(*d.hud).countdown(), countdown);
    EXPECT_NE(d.truck->transform().position(), at); // still rolling
}

TEST(Level1, RestartAndMainMenuFromThePauseMenu) {
    for (const char* which : {"restart", "main menu"}) {
        Driver d;
        ASSERT_TRUE(d.loaded) << d.rt->lastError();
        d.run(60);
        d.tap(d.hud->pauseButton);
        ASSERT_EQ(d.rt->time().timeScale, 0.f) << which;
        PauseMenuScript* menu = pauseMenuOf(d);
        ASSERT_NE(menu, nullptr);
        const bool restart = std::strcmp(which, "restart") == 0;
        d.rt->log().clearRecent();
        pressMenuButton(d, restart ? menu->restartButton : menu->mainMenuButton);
        EXPECT_EQ(d.rt->time().timeScale, 1.f) << which;
        if (restart) {
            EXPECT_TRUE(d.rt->log().contains("scene loaded: Level1"));
            EXPECT_EQ(d.rt->sceneName(), "Level1");
            d.bind();
            // A fresh level: its clock, less the look at the load that bind waited through.
            const float intro = d.rt->find("Main Camera")->getComponent<SmoothFollowLevel>()->introSeconds;
            EXPECT_NEAR(levelRunOf(*d.hud).countdown(), 221.f - intro, 0.1f);
        } else {
            // The main menu comes with the menus; until then its load is asked for and reported.
            EXPECT_TRUE(d.rt->log().contains("scene loaded: Main Menu") ||
                        d.rt->log().contains("scene 'Main Menu' not loaded"));
        }
    }
}

TEST(Level1, CameraButtonCyclesViewsButNotInTheTriggerVolume) {
    Driver d;
    ASSERT_TRUE(d.loaded) << d.rt->lastError();
    d.run(5);
    ASSERT_EQ(d.store().get(key::cam), 0);
    for (int want : {1, 2, 3, key::kCabView}) {
        d.tap(d.hud->cameraButton);
        EXPECT_EQ(d.store().get(key::cam), want);
    }
    // The cab view: from inside the truck's body, looking ahead.
    d.run(2);
    eng::SceneObject* main = d.rt->find("Main Camera");
    const eng::Transform& eye = main->transform();
    const glm::vec3 inTruck = glm::vec3(d.truck->transform().worldToLocal() * glm::vec4(eye.position(), 1.f));
    EXPECT_LT(std::abs(inTruck.x), 1.15f);
    EXPECT_GT(inTruck.y, 0.f);
    EXPECT_LT(inTruck.y, 2.f);
    EXPECT_GT(inTruck.z, 1.f) << "at the front, where the cab is";
    EXPECT_LT(inTruck.z, 3.f);
    EXPECT_GT(glm::dot(eye.forward(), d.truck->transform().forward()), 0.99f);
    // Then the high view: 14 behind the truck and 50 above it, looking down at it.
    d.tap(d.hud->cameraButton);
    EXPECT_EQ(d.store().get(key::cam), key::kHighView);
    d.run(240); // it rises at its height damping
    const glm::vec3 fromTruck = eye.position() - d.truck->transform().position();
    EXPECT_NEAR(fromTruck.y, 50.f, 1.f);
    EXPECT_NEAR(glm::length(glm::vec2(fromTruck.x, fromTruck.z)), 14.f, 1.f);
    EXPECT_GT(glm::dot(eye.forward(), glm::normalize(-fromTruck)), 0.999f);
    // Then the camera a drag orbits, in place of the outside camera; then back to the first view.
    eng::SceneObject* orbit = d.rt->findAny("Outside Camera 2");
    ASSERT_TRUE(orbit);
    d.tap(d.hud->cameraButton);
    EXPECT_TRUE(orbit->activeSelf());
    EXPECT_FALSE(main->activeSelf());
    d.tap(d.hud->cameraButton);
    EXPECT_FALSE(orbit->activeSelf());
    EXPECT_TRUE(main->activeSelf());
    EXPECT_EQ(d.store().get(key::cam), 0);
    // Drive onto the bridge and try there.
    d.startDriving();
    ASSERT_TRUE(d.runUntil(
        [&] {
            if (d.store().get(key::selection) != 0) d.steerToward(d.autopilotSteer());
            return d.rt->time().timeScale == 0.1f;
        },
        150 * 60))
        << "never reached the trigger volume";
    EXPECT_EQ(d.store().get(key::cam), 4);
    d.hud->switchCameraFunction(); // the button's handler, as its controls are hidden here
    EXPECT_EQ(d.store().get(key::cam), 4);
    ASSERT_TRUE(d.runUntil([&] { return d.rt->time().timeScale == 1.f; }, 60 * 60)) << "never left the bridge";
    EXPECT_EQ(d.store().get(key::cam), 0);
    EXPECT_NE(d.store().get(key::selection), 0); // driving again (level 1 marks its hint as 2)
}

// FNV-1a over the end state of a run: every live object's name and local
// pose, then the store's values in key order. Positions, rotations and float
// values are rounded to 1e-3 first, so that the last bits of a float, which
// may differ between compilers and build types, do not change the hash.
class StateHash {
public:
    void bytes(const void* p, size_t n) {
        auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) h_ = (h_ ^ b[i]) * 1099511628211ull;
    }
    void text(const std::string& s) { bytes(s.data(), s.size() + 1); }
    void integer(int64_t v) { bytes(&v, sizeof v); }
    void number(float v) { integer(std::llround(double(v) * 1000.0)); }
    uint64_t value() const { return h_; }

private:
    uint64_t h_ = 1469598103934665603ull;
};

uint64_t stateHash(eng::Runtime& rt) {
    StateHash h;
    for (auto& o : rt.objects()) {
        if (o->destroyed()) continue;
        h.text(o->name());
        glm::vec3 p = o->transform().localPosition();
        glm::quat q = o->transform().localRotation();
        for (float v : {p.x, p.y, p.z, q.x, q.y, q.z, q.w}) h.number(v);
    }
    const auto& values = rt.service<eng::Store>().values();
    std::map<std::string, eng::Store::Value> sorted(values.begin(), values.end());
    for (auto& [key, value] : sorted) {
        h.text(key);
        h.integer(int64_t(value.index()));
        if (auto* i = std::get_if<int32_t>(&value)) h.integer(*i);
        else if (auto* f = std::get_if<float>(&value)) h.number(*f);
        else h.text(std::get<std::string>(value));
    }
    return h.value();
}

uint64_t scriptedRun(uint64_t seed) {
    Driver d(seed);
    if (!d.loaded) return 0;
    d.startDriving();
    for (int i = 0; i < 1500 && d.inLevel(); ++i) {
        if (d.store().get(key::selection) != 0) d.steerToward(d.autopilotSteer());
        d.frame();
    }
    return stateHash(*d.rt);
}

// The end state of the seeded run below, pinned so that a build whose
// simulation drifts is caught. After a change that moves the run on purpose,
// run this test with TRUNDLO_PRINT_RUN_HASH=1: it prints the new value to put here.
constexpr uint64_t kPinnedRunHash = 0xf53e8f99f40ac686ull;

TEST(Level1, SeededRunsWithTheSameInputGiveTheSameState) {
    uint64_t first = scriptedRun(7);
    ASSERT_NE(first, 0u);
    if (std::getenv("TRUNDLO_PRINT_RUN_HASH"))
        std::printf("Level1 run hash: 0x%016llxull\n", (unsigned long long)first);
    EXPECT_EQ(scriptedRun(7), first) << "two runs in one process differ";
    EXPECT_EQ(first, kPinnedRunHash) << "the seeded run ends elsewhere than it used to";
}

} // namespace
