// The truck's body on its springs: it leans out of turns and dips under
// braking, visibly and within its limits, and the jolts of a hard landing.
#include "support/LevelDriver.h"

#include "vehicles/BodyLean.h"
#include "vehicles/HardLanding.h"

#include "platform/device/Device.h"
#include "platform/physics/RigidBody.h"
#include "state/VibrationSetting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using levelbot::Driver;
using levelbot::Profile;

TEST(BodyLean, TheBodyLeansOutOfTurnsAndDipsUnderBrakingWithinItsLimits) {
    Driver d(7, 1, 1, Profile::Keyboard);
    ASSERT_TRUE(d.loaded) << d.rt->lastError();
    auto* lean = d.truck->getComponent<BodyLean>();
    ASSERT_NE(lean, nullptr);
    eng::SceneObject* body = d.truck->transform().find("Body") ? &d.truck->transform().find("Body")->object() : nullptr;
    ASSERT_NE(body, nullptr);
    ASSERT_TRUE(d.runUntil([&] { return d.store().get(key::selection) != 0; }, 60 * 20));
    d.run(30);
    EXPECT_LT(std::abs(lean->roll()) + std::abs(lean->pitch()), 0.2f) << "a truck at rest sits level";

    // Along the road's bends: the lean follows the sideways pull, outwards.
    auto* rb = d.truck->getComponent<eng::RigidBody>();
    glm::vec3 lastV = rb->velocity();
    float most = 0.f, agree = 0.f, total = 0.f, lowestUp = 1.f;
    d.startDriving();
    for (int i = 0; i < 60 * 40 && d.inLevel(); ++i) {
        d.steerToward(d.autopilotSteer());
        d.frame();
        const glm::vec3 v = rb->velocity();
        const float sideways = d.truck->transform().inverseTransformDirection((v - lastV) * 60.f).x;
        lastV = v;
        most = std::max(most, std::abs(lean->roll()));
        EXPECT_LE(std::abs(lean->roll()), lean->maxRoll + 1e-4f);
        EXPECT_LE(std::abs(lean->pitch()), lean->maxPitch + 1e-4f);
        if (std::abs(sideways) > 1.5f) {
            total += 1.f;
            if (lean->roll() * -sideways > 0.f) agree += 1.f;
        }
        lowestUp = std::min(lowestUp, d.truck->transform().up().y);
    }
    std::printf("roll up to %.1f deg; outwards in %.0f of %.0f frames of a firm sideways pull\n", most, agree, total);
    EXPECT_GT(most, 1.f) << "a lean the follow camera shows";
    ASSERT_GT(total, 30.f);
    EXPECT_GT(agree / total, 0.8f);
    EXPECT_GT(lowestUp, 0.95f) << "the careful drive never tipped";
    // The body part turns with the lean, about its own rest place.
    EXPECT_NE(body->transform().localRotation(), glm::quat(1.f, 0.f, 0.f, 0.f));

    // A hard stop dips the nose.
    d.key(eng::keys::Up, false);
    float dip = 0.f;
    d.key(eng::keys::Space, true);
    for (int i = 0; i < 60; ++i) {
        d.frame();
        dip = std::max(dip, lean->pitch());
    }
    d.key(eng::keys::Space, false);
    EXPECT_GT(dip, 1.f) << "the nose dips under braking";
}

// Dropped from a height, the truck's landing jolts the device; the
// vibration switch stops it, and an easy roll over the road does not.
TEST(HardLanding, ADropJoltsTheDeviceUnlessTheSwitchIsOff) {
    for (bool vibrationOn : {true, false}) {
        Driver d(7, 1, 1, Profile::Keyboard);
        ASSERT_TRUE(d.loaded) << d.rt->lastError();
        if (!vibrationOn) VibrationSetting::toggle(*d.rt);
        ASSERT_TRUE(d.runUntil([&] { return d.store().get(key::selection) != 0; }, 60 * 20));
        d.run(30);
        auto& device = d.rt->service<eng::Device>();
        const int before = device.vibrations();
        auto* landing = d.truck->getComponent<HardLanding>();
        ASSERT_NE(landing, nullptr);
        EXPECT_EQ(landing->landings(), 0) << "the level's start is no landing";
        d.truck->transform().setPosition(d.truck->transform().position() + glm::vec3(0.f, 3.f, 0.f));
        d.run(120);
        EXPECT_EQ(landing->landings(), 1);
        EXPECT_EQ(device.vibrations() - before, vibrationOn ? 1 : 0) << vibrationOn;
    }
}

} // namespace
