/*
 * Measures how far the helicopter moves and turns in a physics step for given flight axes. The
 * axes are set directly, so the controls take no part. Some tests run until the rates have
 * settled, others stop at a half time to check how quickly a rate builds up or dies away. The last
 * test switches the flight model off and puts a variant script on the same helicopter. Rates are
 * counted per step, so the figures hold only while one frame makes one step, which measureStep
 * checks.
 */
#include "helicopter/TiltingHeliFlight.h"
#include "support/HeliTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using heli_test::Flight;

namespace {

// Motion of one physics step in the helicopter's own axes, and its turn.
struct StepMotion {
    // Displacement along the axes the helicopter has after the step: x sideways, y up, z forward.
    glm::vec3 local;
    float turnDegrees;
};

StepMotion measureStep(Flight& f) {
    const glm::vec3 p0 = f.position();
    const glm::quat q0 = f.heli->transform().rotation();
    const long long s0 = f.steps();
    f.run(1);
    // A frame with no step, or with two, would make the figures below wrong.
    EXPECT_EQ(f.steps() - s0, 1);
    const glm::quat q1 = f.heli->transform().rotation();
    // The inverse of the new rotation turns the world displacement into the helicopter's own axes,
    // so forward flight reads as positive z whatever the heading.
    glm::vec3 d = glm::inverse(q1) * (f.position() - p0);
    float turn = glm::degrees(glm::angle(glm::inverse(q0) * q1));
    // The angle gives only the size of the turn. For a small turn about the vertical, the sign of
    // the quaternion's y gives the direction, positive to the right.
    if ((glm::inverse(q0) * q1).y < 0.f) turn = -turn;
    return {d, turn};
}

struct RateCase {
    const char* what;
    float up, leftright, frwrdrev;
    StepMotion want;
};

TEST(HeliPhysics, SettledRatesPerStep) {
    // Travel is half the axis, so 0.5 gives 0.25 a step. Turning also drifts sideways by 0.12.
    // Flying forward strengthens the vertical motion: a climb goes from 0.1 to 0.15 and a descent
    // from 0.2 to 0.3.
    const std::vector<RateCase> cases = {
        {"turn right: 0.3 degrees and 0.12 units sideways", 0.f, 0.3f, 0.f, {{0.12f, 0.f, 0.f}, 0.3f}},
        {"turn left", 0.f, -0.3f, 0.f, {{-0.12f, 0.f, 0.f}, -0.3f}},
        {"forward", 0.f, 0.f, 0.5f, {{0.f, 0.f, 0.25f}, 0.f}},
        {"back", 0.f, 0.f, -0.4f, {{0.f, 0.f, -0.2f}, 0.f}},
        {"climb", 0.5f, 0.f, 0.f, {{0.f, 0.1f, 0.f}, 0.f}},
        {"descent", -0.4f, 0.f, 0.f, {{0.f, -0.2f, 0.f}, 0.f}},
        {"climb while flying forward", 0.5f, 0.f, 0.5f, {{0.f, 0.15f, 0.25f}, 0.f}},
        {"descent while flying forward", -0.4f, 0.f, 0.5f, {{0.f, -0.3f, 0.25f}, 0.f}},
    };
    for (const RateCase& c : cases) {
        Flight f;
        // High enough for the fastest descent: 6000 steps at 0.3 use up 1800 of the 2000 units.
        f.airborne(2000.f);
        f.axes(c.up, c.leftright, c.frwrdrev);
        // Travel, the slowest rate, needs 346 steps to cover half of what is missing. 6000 steps
        // are more than 17 such half times, so what remains is far below the tolerances.
        f.run(6000);
        StepMotion m = measureStep(f);
        // A turning helicopter moves along a curve: its step is a chord, a little off its axes.
        EXPECT_NEAR(m.local.x, c.want.local.x, 0.003f) << c.what;
        EXPECT_NEAR(m.local.y, c.want.local.y, 0.003f) << c.what;
        EXPECT_NEAR(m.local.z, c.want.local.z, 0.003f) << c.what;
        EXPECT_NEAR(m.turnDegrees, c.want.turnDegrees, 0.002f) << c.what;
    }
}

struct HalfCase {
    const char* what;
    float up, leftright, frwrdrev;
    int steps;
    // The member of the flight model to read, so one loop can check rates of different kinds.
    float HeliFlight::*rate;
    float settled;
};

TEST(HeliPhysics, RatesReachHalfTheirValueAtTheirHalfTimes) {
    const std::vector<HalfCase> cases = {
        {"turning, about 7 steps", 0.f, 0.3f, 0.f, 7, &HeliFlight::rot, 0.3f},
        {"travel, 346 steps", 0.f, 0.f, 0.5f, 346, &HeliFlight::forw, 0.5f},
        {"sideways drift, 138 steps", 0.f, 0.3f, 0.f, 138, &HeliFlight::side, 0.12f},
        {"climb, 138 steps", 0.5f, 0.f, 0.f, 138, &HeliFlight::alti, 0.1f},
    };
    for (const HalfCase& c : cases) {
        Flight f;
        f.airborne();
        f.run(1); // the scripts start
        f.axes(c.up, c.leftright, c.frwrdrev);
        f.run(c.steps);
        // Divided by its settled value, a rate should be at 0.5 here. Travel, for example, should
        // read 0.25 after 346 steps.
        EXPECT_NEAR(f.flight().*c.rate / c.settled, 0.5f, 0.03f) << c.what;
    }
}

TEST(HeliPhysics, ReleasedTravelGlidesOnAndHalvesInItsHalfTime) {
    Flight f;
    f.airborne();
    f.axes(0.f, 0.f, 0.5f);
    // More than 14 half times, so forw has as good as settled before the release.
    f.run(5000);
    const float cruising = f.flight().forw;
    f.axes(0.f, 0.f, 0.f);
    f.run(346);
    EXPECT_NEAR(f.flight().forw / cruising, 0.5f, 0.01f);
    // At half of the full 0.25 a step the helicopter still moves about 0.125, so 0.1 tells a glide
    // from a stop.
    EXPECT_GT(measureStep(f).local.z, 0.1f);
}

TEST(HeliPhysics, OnlyAClimbTakesTheBodyFromThePhysicsWorld) {
    Flight f;
    f.run(5);
    f.axes(-0.4f, 0.3f, 0.f);
    f.run(30);
    EXPECT_FALSE(f.body().isKinematic()) << "descending and turning leave the body to physics";
    // The climb begins while physics still has the body, and a single frame must be enough to make
    // it kinematic.
    f.axes(0.5f, 0.f, 0.f);
    f.run(1);
    EXPECT_TRUE(f.body().isKinematic());
    const float y = f.position().y;
    // A settled climb of 0.1 a step would give 50 units. Asking for 10 leaves room for the slow
    // build-up after a descent.
    f.run(500);
    EXPECT_GT(f.position().y, y + 10.f);
}

// The variant script on the same helicopter, in place of the flight model.
struct VariantCase {
    const char* what;
    float up;
    float left, right;
    glm::vec2 pointer; // pixels, origin bottom left, on a 1280 x 720 screen
    float altiRate, roll, pitch;
};

TEST(HeliVariant, ClimbsOnAPositiveUpDescendsOnANegativeOneAndTilts) {
    // The pitch follows the pointer's distance from the middle of the screen, up to 20 degrees:
    // 719 lies 359 of 360 pixels above it and gives 19.94. At -500 the same rule would give nearly
    // -48, so the limit holds it at -20.
    const std::vector<VariantCase> cases = {
        {"climb", 0.5f, 0.f, 0.f, {640.f, 360.f}, 0.3f, 0.f, 0.f},
        {"descend on a negative up", -0.4f, 0.f, 0.f, {640.f, 360.f}, -0.3f, 0.f, 0.f},
        {"hold height", 0.f, 0.f, 0.f, {640.f, 360.f}, 0.f, 0.f, 0.f},
        {"left flag rolls the model", 0.f, 1.f, 0.f, {640.f, 360.f}, 0.f, 40.5f, 0.f},
        {"right flag rolls the other way", 0.f, 0.f, 1.f, {640.f, 360.f}, 0.f, -40.5f, 0.f},
        {"pointer at the top pitches fully", 0.f, 0.f, 0.f, {640.f, 719.f}, 0.f, 0.f, 19.94f},
        {"pointer beyond the bottom is limited", 0.f, 0.f, 0.f, {640.f, -500.f}, 0.f, 0.f, -20.f},
    };
    for (const VariantCase& c : cases) {
        Flight f;
        f.airborne();
        // Two flight scripts would both move the helicopter, so the first is switched off before
        // the other is added.
        f.heli->getComponent<HeliFlight>()->enabled = false;
        auto* v = static_cast<TiltingHeliFlight*>(f.heli->addComponent("heli"));
        ASSERT_NE(v, nullptr);
        // The variant is added from code and not set up by the scene, so it is handed the model
        // that the flight model uses.
        v->heliModel = f.flight().heliModel;
        f.axes(c.up, 0.f, 0.f);
        f.store().set(key::left, c.left);
        f.store().set(key::right, c.right);
        f.input().feedPointerMove(-1, c.pointer);
        f.run(2000);
        EXPECT_NEAR(v->alti, c.altiRate, 0.001f) << c.what;
        glm::vec3 e = v->heliModel->transform().localEulerAngles();
        // Euler angles can come back between 0 and 360, where a roll of -40.5 reads 319.5, so they
        // are brought back to signed values before the comparison.
        auto signedAngle = [](float a) { return a > 180.f ? a - 360.f : a; };
        EXPECT_NEAR(signedAngle(e.z), c.roll, 0.05f) << c.what;
        EXPECT_NEAR(signedAngle(e.x), c.pitch, 0.05f) << c.what;
    }
}

} // namespace
