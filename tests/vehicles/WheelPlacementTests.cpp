/*
 * Checks how the wheels the player sees and their grip follow the physics wheels. Speed rounding
 * is tested alone, as a plain function; the rest uses the Wheels fixture, which loads a truck and
 * sets the store so that it counts as being driven. Tests change the truck, the store or a wheel,
 * run some frames and compare positions and stiffness. The checks rely on the placement running in
 * each driving frame, and on it standing still while selection is 0.
 */
#include "support/TestRuntime.h"

#include "vehicles/DriveScript.h"
#include "vehicles/WheelPlacement.h"

#include "platform/core/Runtime.h"
#include "platform/device/Device.h"
#include "platform/physics/PhysicsWheel.h"
#include "platform/physics/RigidBody.h"
#include "platform/store/Store.h"
#include "state/GameKeys.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

using testing_support::makeTestRuntime;

namespace {

TEST(WheelSpeed, RoundsHalvesToEven) {
    // Halves go to the even neighbour, so 2.5 falls to 2 while 3.5 rises to 4 and 64.5 falls to
    // 64. Ordinary rounding would give 3 and 65.
    const std::pair<float, float> cases[] = {{2.5f, 2.f},   {3.5f, 4.f},  {-2.5f, -2.f}, {-0.5f, 0.f},
                                             {-0.6f, -1.f}, {0.49f, 0.f}, {64.5f, 64.f}};
    for (auto [in, out] : cases) EXPECT_EQ(WheelPlacement::roundSpeed(in), out) << in;
    // -0.5 gives zero, which counts as rolling forward: the grip stays normal.
    EXPECT_GE(WheelPlacement::roundSpeed(-0.5f), 0.f);
}

class Wheels : public ::testing::Test {
protected:
    // Runs before each test, on a runtime made for that test, so changed friction or positions do
    // not leak into the next. The platform is set before the load, and the raw pointers stay good
    // as long as the scene does.
    void SetUp() override {
        rt->service<eng::Device>().setPlatformCode(eng::platform::Android);
        ASSERT_TRUE(rt->loadNow("TruckDriveFixture"));
        rt->findAny("Barrel")->setActive(false);
        truck = rt->find("Truck");
        drive = truck->getComponent<DriveScript>();
        wp = truck->getComponent<WheelPlacement>();
        store().set(key::selection, 1);
    }
    eng::Store& store() { return rt->service<eng::Store>(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) rt->frame(1.f / 60.f);
    }
    std::unique_ptr<eng::Runtime> rt = makeTestRuntime();
    eng::SceneObject* truck = nullptr;
    DriveScript* drive = nullptr;
    WheelPlacement* wp = nullptr;
};

TEST_F(Wheels, RollingBackwardsLoosensTheFrontGripAndForwardRestoresIt) {
    // Front wheels set up with their own stiffness take the rear wheel's from the first driving frame.
    eng::FrictionCurve soft = wp->wheelFL->forwardFriction();
    soft.stiffness = 2.5f;
    wp->wheelFL->setForwardFriction(soft);
    frames(2);
    // The rear wheel serves as the reference, read before the truck moves and used again for the
    // return to normal grip.
    const float normalForward = wp->wheelRR->forwardFriction().stiffness;
    const float normalSideways = wp->wheelRR->sidewaysFriction().stiffness;
    for (auto* w : {wp->wheelFL.get(), wp->wheelFR.get()}) {
        EXPECT_FLOAT_EQ(w->forwardFriction().stiffness, normalForward);
        EXPECT_FLOAT_EQ(w->sidewaysFriction().stiffness, normalSideways);
    }
    drive->engineStart = 40.f;
    drive->accelerator = -1.f;
    // Stops in the first frame with a speed below zero, so the loosened grip must be in place by
    // the end of that same frame.
    for (int i = 0; i < 300 && wp->speed() >= 0.f; ++i) frames(1);
    ASSERT_LT(wp->speed(), 0.f) << "the truck never rolled backwards";
    for (auto* w : {wp->wheelFL.get(), wp->wheelFR.get()}) {
        EXPECT_FLOAT_EQ(w->forwardFriction().stiffness, 0.05f);
        EXPECT_FLOAT_EQ(w->sidewaysFriction().stiffness, 0.085f);
    }
    // The rear wheels keep their grip.
    EXPECT_FLOAT_EQ(wp->wheelRL->sidewaysFriction().stiffness, normalSideways);
    drive->accelerator = 1.f;
    for (int i = 0; i < 600 && wp->speed() < 0.f; ++i) frames(1);
    ASSERT_GE(wp->speed(), 0.f);
    EXPECT_FLOAT_EQ(wp->wheelFL->forwardFriction().stiffness, normalForward);
}

TEST_F(Wheels, VisibleWheelsRestOnTheGroundWhileDriving) {
    frames(60);
    const eng::Transform& mount = wp->wheelRL->transform();
    glm::vec3 visual = wp->wheelRLTrans->transform().position();
    // Resting on the ground: its centre a radius above the ground, below its mount.
    EXPECT_NEAR(visual.y, wp->wheelRL->radius(), 0.02f);
    EXPECT_NEAR(visual.x, mount.position().x, 1e-3f);
    EXPECT_LT(visual.y, mount.position().y);
}

TEST_F(Wheels, AWheelInTheAirHangsAtFullExtension) {
    truck->transform().setPosition({1000.f, 5.f, 0.f}); // off the ground
    // A kinematic body is not pulled down by gravity, so the truck hangs where it was put and the
    // wheels find no ground.
    truck->getComponent<eng::RigidBody>()->setKinematic(true);
    frames(2);
    for (auto [w, visual] :
         {std::pair{wp->wheelFL.get(), wp->wheelFLTrans.get()}, std::pair{wp->wheelRR.get(), wp->wheelRRTrans.get()}}) {
        // Full extension is measured along the mount's own up direction rather than the world's,
        // so it would hold for a tilted truck too.
        glm::vec3 want = w->transform().position() - w->transform().up() * w->suspensionDistance();
        EXPECT_LT(glm::distance(visual->transform().position(), want), 1e-4f);
    }
}

TEST_F(Wheels, TheVisibleWheelsFollowTheSuspensionWhileDrivingAndFreezeOtherwise) {
    frames(30);
    store().set(key::selection, 0);
    // Moved on the truck (it may still settle on its springs meanwhile).
    glm::vec3 away = wp->wheelRRTrans->transform().localPosition() + glm::vec3(0.f, 1.f, 0.f);
    wp->wheelRRTrans->transform().setLocalPosition(away);
    frames(3);
    // Exact equality, because a wheel that is left alone keeps the very value it was given.
    EXPECT_EQ(wp->wheelRRTrans->transform().localPosition(), away);
    // Driving, before the first hint (1) and after it (2), the wheels follow the suspension.
    for (int selection : {1, 2}) {
        store().set(key::selection, selection);
        // Moved away again on each pass, since the frame of the pass before has already pulled it
        // back.
        wp->wheelRRTrans->transform().setLocalPosition(away);
        frames(1);
        // The wheel was lifted by 1, so it must have come down by more than half of that within
        // one frame.
        EXPECT_LT(wp->wheelRRTrans->transform().localPosition().y, away.y - 0.5f) << "selection " << selection;
    }
}

} // namespace
