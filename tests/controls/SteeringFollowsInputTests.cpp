// The real HUD, wheel and truck of Level1: the front wheels follow the
// player's steering and, once it is let go, return to straight without
// turning back in between.
#include "support/LevelDriver.h"

#include "platform/physics/PhysicsWheel.h"

#include <gtest/gtest.h>

namespace {

using levelbot::Driver;
using levelbot::Profile;

// Adds nothing to the base; it only carries the profile, so one test body serves both keyboard and
// touch.
class SteeringFollowsInput : public testing::TestWithParam<Profile> {};

TEST_P(SteeringFollowsInput, WheelsTurnWithTheInputAndComeBackWithoutSnappingBack) {
    Driver d(1, 1, 1, GetParam());
    ASSERT_TRUE(d.loaded) << d.rt->lastError();
    ASSERT_NE(d.drive, nullptr);
    ASSERT_TRUE(d.runUntil([&] { return d.store().get(key::selection) != 0; }, 900)) << "never took the wheel";
    d.startDriving();
    // Reads wheel 0 anew at each call, so it gives the angle after the latest frame.
    auto front = [&] { return d.drive->wheelSet().physics(0)->steerAngle; };

    const bool keys = GetParam() == Profile::Keyboard;
    for (int i = 0; i < 40; ++i) {
        if (keys) d.key(eng::keys::Right, true);
        else d.steerToward(24.f);
        d.frame();
    }
    EXPECT_GT(front(), 20.f) << "the wheels did not follow the steering";

    if (keys) d.key(eng::keys::Right, false);
    else d.releaseWheel();
    // Taken before the first frame without input, so that frame is compared as well.
    float last = front();
    int framesToStraight = -1;
    for (int i = 0; i < 90; ++i) {
        d.frame();
        float now = front();
        // Right is positive here, so the angle may only fall or stay: 12 followed by 11 passes, 12
        // followed by 12.5 fails. The small margin absorbs rounding.
        ASSERT_LE(now, last + 1e-3f) << "the steering turned back " << i << " frames after it was let go";
        last = now;
        // Keeps the first straight frame only; -1 after the loop means there was none.
        if (framesToStraight < 0 && std::abs(now) < 1e-3f) framesToStraight = i;
    }
    EXPECT_GE(framesToStraight, 0) << "the wheels stayed turned at " << last;
}

INSTANTIATE_TEST_SUITE_P(Profiles, SteeringFollowsInput, testing::Values(Profile::Keyboard, Profile::Touch),
                         [](const testing::TestParamInfo<Profile>& p) {
                             // The returned text becomes part of the test's name, where GoogleTest
                             // allows no spaces or punctuation.
                             return p.param == Profile::Keyboard ? std::string("Desktop") : std::string("Touch");
                         });

} // namespace
