/*
 * Drives a simulated truck over flat or sloping ground and checks how it rests, pulls, holds a
 * speed, brakes, steers, slides and carries its weight. Each test builds its own PhysicsScene, so
 * no truck or friction setting carries over between tests. The ground comes first, then the truck,
 * then usually one second of settling, because readings taken while the springs still move would
 * mix in that motion. After that, drive, cruise or reverseOnFullLock supplies the commands, and
 * the results are read from the truck's transform, its speed and its wheels.
 */
#include "support/PhysicsFixture.h"

#include "platform/core/TypeBuilder.h"

#include <cmath>
#include <gtest/gtest.h>

ENG_REGISTER_COMPONENT(PhysicsTestProbe, "PhysicsTestProbe");

namespace {

// Fixed steps in one simulated second, matching a step of 0.02 s. Durations below are step counts
// built from it, so a different step length would silently change them all.
constexpr int kPerSecond = 50;

struct RestCase {
    const char* name;
    float slope;
    float brake;
};

class TruckAtRest : public ::testing::TestWithParam<RestCase> {};

TEST_P(TruckAtRest, StaysWithinACentimetreForAMinute) {
    PhysicsScene s;
    s.ground({1000, 1, 1000}, GetParam().slope);
    s.spawnTruck();
    s.drive(0.f, GetParam().brake);
    // The start position is taken only after this, so the drop onto the springs does not count as
    // creep.
    s.step(kPerSecond); // settle onto the springs
    glm::vec3 start = s.truck->transform().position();
    float worst = 0.f;
    for (int i = 0; i < 60 * kPerSecond; ++i) {
        s.step();
        // Keeps the largest offset over the 3000 steps, so a truck that drifts away and comes back
        // still fails.
        worst = std::max(worst, glm::length(s.truck->transform().position() - start));
    }
    EXPECT_LT(worst, 0.01f);
    EXPECT_NEAR(s.wheel[0]->rpm(), 0.f, 0.5f);
}

INSTANTIATE_TEST_SUITE_P(Physics, TruckAtRest,
                         ::testing::Values(RestCase{"flat", 0.f, 0.f}, RestCase{"slopeBraked", 8.f, 3000.f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PhysicsWheel, MotorTorqueAcceleratesAndRpmIsTheTrueSpin) {
    PhysicsScene s;
    s.ground();
    s.spawnTruck();
    s.step(kPerSecond);
    s.drive(1200.f);
    s.step(3 * kPerSecond);
    EXPECT_GT(s.speed(), 4.f);
    // The wheel rolls with the ground: its rim speed is the truck's speed.
    float rim = s.wheel[3]->rpm() * 2.f * float(M_PI) / 60.f * s.wheel[3]->radius();
    EXPECT_NEAR(rim, s.speed(), 0.05f * s.speed());
    // Compares a front wheel with a rear one: a driven wheel spinning faster than it rolls would
    // show up as a gap between them.
    EXPECT_NEAR(s.wheel[0]->rpm(), s.wheel[3]->rpm(), 0.05f * s.wheel[3]->rpm());
}

TEST(PhysicsWheel, ASpeedLimitThatCutsTorqueHoldsTheSpeed) {
    PhysicsScene s;
    s.ground();
    s.spawnTruck();
    s.step(kPerSecond);
    float lowest = 1e9f, highest = -1e9f;
    for (int i = 0; i < 30 * kPerSecond; ++i) {
        // The torque is chosen again before every step: full up to 60 km/h, none above it. The
        // speed therefore swings around the limit, and the test bounds that swing.
        s.drive(s.speedKmh() > 60.f ? 0.f : 1500.f);
        s.step();
        // The first 20 seconds are left for getting up to speed; the 499 steps from i = 1001 to
        // 1499 are measured.
        if (i > 20 * kPerSecond) {
            lowest = std::min(lowest, s.speedKmh());
            highest = std::max(highest, s.speedKmh());
        }
    }
    EXPECT_GT(lowest, 56.f);
    EXPECT_LT(highest, 64.f);
}

TEST(PhysicsWheel, BrakingFrom60StopsWithinAPlausibleDistance) {
    PhysicsScene s;
    s.ground();
    s.spawnTruck();
    s.step(kPerSecond);
    s.cruise(60.f / 3.6f, 0.f, 30 * kPerSecond, 2000.f);
    // Stops the test here if the speed is off, since the distance limits below only make sense
    // from about 60 km/h.
    ASSERT_NEAR(s.speed() * 3.6f, 60.f, 3.f);
    glm::vec3 from = s.truck->transform().position();
    int steps = 0;
    s.drive(0.f, 1500.f);
    // The step cap ends the loop after 20 seconds even if the truck never stops.
    while (s.speed() > 0.05f && steps < 20 * kPerSecond) {
        s.step();
        ++steps;
    }
    float distance = glm::length(s.truck->transform().position() - from);
    // From 16.7 m/s, v²/(2d) puts these limits at a mean deceleration of about 11.6 m/s² for 12 m
    // and 3.1 m/s² for 45 m.
    EXPECT_GT(distance, 12.f);
    EXPECT_LT(distance, 45.f);
    // Then it stays put.
    glm::vec3 stopped = s.truck->transform().position();
    s.step(5 * kPerSecond);
    EXPECT_LT(glm::length(s.truck->transform().position() - stopped), 0.05f);
}

TEST(PhysicsWheel, SteeringDrivesACircle) {
    PhysicsScene s;
    s.ground();
    s.spawnTruck();
    s.step(kPerSecond);
    s.cruise(20.f / 3.6f, 20.f, 10 * kPerSecond);
    std::vector<glm::vec3> path;
    for (int i = 0; i < 20 * kPerSecond; ++i) {
        s.cruise(20.f / 3.6f, 20.f, 1);
        path.push_back(s.truck->transform().position());
    }
    glm::vec3 centre(0.f);
    for (auto& p : path) centre += p;
    // The mean position approximates the centre only if the samples cover the circle evenly. At
    // 5.6 m/s, 20 seconds is about 111 m, or roughly two laps of a 9 m circle.
    centre /= float(path.size());
    float lo = 1e9f, hi = 0.f;
    for (auto& p : path) {
        float r = glm::length(glm::vec2(p.x - centre.x, p.z - centre.z));
        lo = std::min(lo, r);
        hi = std::max(hi, r);
    }
    // Wheelbase 3.4 m at 20 degrees turns on about 9 m.
    EXPECT_GT(lo, 6.f);
    EXPECT_LT(hi, 14.f);
    // The limits above check the size of the turn, this one its roundness: a path that spirals in
    // or out fails.
    EXPECT_LT(hi - lo, 0.1f * hi);
}

struct TurnCase {
    const char* name;
    float kmh;
    float steer;
    bool skids;
};

class Turning : public ::testing::TestWithParam<TurnCase> {};

TEST_P(Turning, OuterWheelsSlideOnlyInAHardTurn) {
    const TurnCase& t = GetParam();
    PhysicsScene s;
    s.ground();
    s.spawnTruck();
    s.step(kPerSecond);
    s.cruise(t.kmh / 3.6f, 0.f, 20 * kPerSecond, 2500.f);
    float outer = 0.f, all = 0.f;
    for (int i = 0; i < kPerSecond; ++i) {
        s.drive(0.f, 0.f, t.steer);
        s.step();
        outer = std::max(outer, s.maxSidewaysSlip({0, 2})); // a right turn: the left wheels are outside
        all = std::max(all, s.maxSidewaysSlip({0, 1, 2, 3}));
    }
    // A hard turn needs only one outer wheel to slide, while the other cases require all four
    // wheels to keep their grip.
    if (t.skids) EXPECT_GT(outer, 1.5f);
    else EXPECT_LT(all, 1.5f);
}

INSTANTIATE_TEST_SUITE_P(Physics, Turning,
                         ::testing::Values(TurnCase{"hard", 60.f, 25.f, true}, TurnCase{"gentle", 30.f, 3.f, false},
                                           TurnCase{"slowFullLock", 10.f, 25.f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PhysicsWheel, ReversingOnSlipperyFrontWheelsSwingsTheNoseOut) {
    // The front of a reversing truck is its trailing end: with little grip it
    // slides sideways instead of following the steered wheels.
    auto frontSlip = [](bool slippery) {
        PhysicsScene s;
        s.ground();
        s.spawnTruck();
        s.step(kPerSecond);
        s.cruise(-12.f / 3.6f, 0.f, 4 * kPerSecond, 1500.f);
        // Only the stiffness is changed on copies of the wheel's own curves, so both runs differ
        // in nothing else.
        eng::FrictionCurve fwd = s.wheel[0]->forwardFriction(), side = s.wheel[0]->sidewaysFriction();
        if (slippery) {
            fwd.stiffness = 0.05f;
            side.stiffness = 0.085f;
        }
        s.setFrontGrip(fwd, side);
        // The first moments of a sudden full lock slip with any grip.
        return s.reverseOnFullLock(2 * kPerSecond, kPerSecond / 2);
    };
    float grip = frontSlip(false);
    float slide = frontSlip(true);
    EXPECT_LT(grip, 0.75f);
    EXPECT_GT(slide, 1.5f);
    // With grip at 0.7, for example, slide must exceed 2.1, so this can demand more than the fixed
    // limit of 1.5.
    EXPECT_GT(slide, 3.f * grip);
}

TEST(PhysicsWheel, RestoringFrontGripEndsTheSlide) {
    PhysicsScene s;
    s.ground();
    s.spawnTruck();
    s.step(kPerSecond);
    s.cruise(-12.f / 3.6f, 0.f, 4 * kPerSecond, 1500.f);
    eng::FrictionCurve fwd = s.wheel[0]->forwardFriction(), side = s.wheel[0]->sidewaysFriction();
    eng::FrictionCurve lowFwd = fwd, lowSide = side;
    lowFwd.stiffness = 0.05f;
    lowSide.stiffness = 0.085f;
    s.setFrontGrip(lowFwd, lowSide);
    float slipping = s.reverseOnFullLock(kPerSecond);
    // Without a real slide first, low slip afterwards would prove nothing about restoring the
    // grip.
    ASSERT_GT(slipping, 1.f);
    s.setFrontGrip(fwd, side);
    float gripping = s.reverseOnFullLock(kPerSecond, kPerSecond / 2);
    EXPECT_LT(gripping, 0.5f);
}

TEST(PhysicsWheel, AWheelInTheAirHasNoGroundHitAndHangsFullyExtended) {
    PhysicsScene s;
    s.ground();
    s.spawnTruck({0, 6.f, 0});
    s.body->setUseGravity(false);
    s.drive(100.f);
    s.step(10);
    for (auto* w : s.wheel) {
        eng::WheelHit hit;
        // Filled with a stale value to show that a miss clears the hit instead of leaving it
        // untouched.
        hit.sidewaysSlip = 7.f;
        EXPECT_FALSE(w->getGroundHit(hit));
        EXPECT_EQ(hit.collider, nullptr);
        EXPECT_EQ(hit.sidewaysSlip, 0.f);
        EXPECT_EQ(hit.point, glm::vec3(0.f));
        glm::vec3 pos;
        glm::quat rot;
        w->worldPose(pos, rot);
        glm::vec3 mount = w->transform().position();
        EXPECT_NEAR(glm::length(mount - pos), w->suspensionDistance(), 1e-4f);
        // The length above has no direction; this makes sure the wheel hangs below its mount.
        EXPECT_LT(pos.y, mount.y);
    }
    // A driven wheel spins up freely in the air.
    EXPECT_GT(s.wheel[3]->rpm(), 10.f);
}

TEST(PhysicsWheel, GroundHitNamesTheGroundAndTheWheelRestsOnIt) {
    PhysicsScene s;
    s.ground();
    s.spawnTruck();
    s.step(kPerSecond);
    float load[4];
    for (int i = 0; i < 4; ++i) {
        eng::WheelHit hit;
        s.wheel[i]->getGroundHit(hit);
        load[i] = hit.force;
    }
    // The wheels carry the truck; the centre of mass sits behind the middle.
    EXPECT_NEAR(load[0] + load[1] + load[2] + load[3], 2000.f * 9.81f, 0.02f * 2000.f * 9.81f);
    // Puts more than 1.3 / 2.3, about 57 percent, of the load on the rear wheels.
    EXPECT_GT(load[2] + load[3], 1.3f * (load[0] + load[1]));
    for (auto* w : s.wheel) {
        eng::WheelHit hit;
        ASSERT_TRUE(w->getGroundHit(hit));
        ASSERT_NE(hit.collider, nullptr);
        EXPECT_EQ(hit.collider->object().name(), "Ground");
        EXPECT_NEAR(hit.point.y, 0.f, 1e-3f);
        EXPECT_NEAR(hit.normal.y, 1.f, 1e-3f);
        glm::vec3 pos;
        glm::quat rot;
        w->worldPose(pos, rot);
        EXPECT_NEAR(pos.y, w->radius(), 0.01f);
    }
}

} // namespace

namespace {

TEST(PhysicsWheel, TheSameDriveGivesTheSamePath) {
    auto run = [] {
        PhysicsScene s;
        s.ground();
        s.spawnTruck();
        s.box("Wall", {3, 0.5f, 14}, {2, 1, 1});
        s.step(kPerSecond);
        s.cruise(25.f / 3.6f, 8.f, 6 * kPerSecond);
        glm::vec3 p = s.truck->transform().position();
        glm::quat q = s.truck->transform().rotation();
        return std::vector<float>{p.x, p.y, p.z, q.x, q.y, q.z, q.w, s.wheel[2]->rpm()};
    };
    // Compared exactly, without tolerance: the smallest difference between two fresh scenes fails.
    EXPECT_EQ(run(), run());
}

} // namespace
