#include "support/ChosenTruck.h"
#include "support/HudTestSupport.h"

#include "controls/SteeringWheel.h"

#include "platform/render/ScreenDraw.h"
#include "platform/store/Store.h"
#include "state/GameKeys.h"

#include <gtest/gtest.h>

#include <cmath>

using hud_test::Fingers;

namespace {

struct Wheel {
    std::unique_ptr<eng::Runtime> rt;
    SteeringWheel* wheel = nullptr;
    explicit Wheel(int truck = 1, int platform = eng::platform::Android, glm::vec2 screen = {1280.f, 720.f}) {
        rt = testing_support::makeTestRuntime();
        rt->service<eng::Input>().setProfile(eng::InputProfile::Touch);
        rt->service<eng::Device>().setPlatformCode(platform);
        rt->service<eng::Device>().setScreenSize(screen);
        testing_support::chooseTruck(rt->service<eng::Store>(), truck);
        rt->loadNow("ControlsWheel");
        rt->frame(1.f / 60.f);
        wheel = rt->find("Wheel")->getComponent<SteeringWheel>();
    }
    DriveScript* truck(int n) { return rt->find("Truck" + std::to_string(n))->getComponent<DriveScript>(); }
    // A point on a circle about the wheel centre; degrees anticlockwise, y up.
    // Half a degree past the whole number keeps truncation away from its edge.
    glm::vec2 on(float degrees, float radius = 100.f) {
        float r = (degrees + 0.5f) / 57.295776f;
        return wheel->centre() + radius * glm::vec2(std::cos(r), std::sin(r));
    }
};

TEST(SteeringWheel, LayoutFollowsTheScreen) {
    Wheel w;
    EXPECT_FLOAT_EQ(w.wheel->stx, 16.f);
    EXPECT_FLOAT_EQ(w.wheel->sty, 390.f);
    EXPECT_FLOAT_EQ(w.wheel->steeringRect.width, 330.f); // down to the bottom edge
    EXPECT_FLOAT_EQ(w.wheel->steeringRect2.x, -128.f);
    EXPECT_NEAR(w.wheel->steeringRect2.y, 255.f, 1e-3f);
    EXPECT_FLOAT_EQ(w.wheel->steeringRect2.width, 640.f);
    EXPECT_EQ(w.wheel->centre(), glm::vec2(181.f, 165.f));
    EXPECT_TRUE(w.wheel->isInBounds({511.f, 10.f}));
    EXPECT_FALSE(w.wheel->isInBounds({513.f, 10.f}));
    EXPECT_FALSE(w.wheel->isInBounds({100.f, 466.f})) << "above the touch area";
}

// The wheel is whole on any landscape screen: the reference screen's share
// of the width, but no taller than the room below its top.
TEST(SteeringWheel, StaysWhollyOnScreen) {
    struct Case {
        glm::vec2 screen;
        float side;
    };
    for (Case c : {Case{{800.f, 480.f}, 220.f}, Case{{1280.f, 720.f}, 330.f}, Case{{2400.f, 1080.f}, 495.f},
                   Case{{1024.f, 768.f}, 281.6f}}) {
        Wheel w(1, eng::platform::Android, c.screen);
        const auto& r = w.wheel->steeringRect;
        EXPECT_NEAR(r.width, c.side, 1e-3f) << c.screen.x;
        EXPECT_GE(r.x, 0.f);
        EXPECT_LE(r.y + r.height, c.screen.y + 1e-3f) << c.screen.x;
    }
}

// A screen resized or turned mid-level moves the wheel with it.
TEST(SteeringWheel, FollowsTheScreenWhenItChangesSize) {
    Wheel w;
    w.rt->service<eng::Device>().setScreenSize({800.f, 360.f});
    w.rt->frame(1.f / 60.f);
    const auto& r = w.wheel->steeringRect;
    EXPECT_FLOAT_EQ(r.x, 10.f);
    EXPECT_NEAR(r.y, 195.f, 1e-3f);
    EXPECT_NEAR(r.y + r.height, 360.f, 1e-3f) << "down to the new bottom edge";
    EXPECT_NEAR(w.wheel->centre().y, 360.f - 195.f - r.height / 2.f, 1e-3f);
}

TEST(SteeringWheel, ClockwiseDragTurnsTheTruckRightOneDragLate) {
    Wheel w(2); // truck 2 has divider 20
    Fingers f{*w.rt};
    f.down(1, w.on(90.f));
    f.frame();
    f.move(1, w.on(80.f));
    f.frame();
    EXPECT_EQ(w.wheel->total, 0.f) << "the first drag measures the press point";
    f.move(1, w.on(70.f));
    f.frame();
    EXPECT_FLOAT_EQ(w.wheel->total, 10.f);
    EXPECT_FLOAT_EQ(w.truck(2)->steer, 0.5f);
    EXPECT_EQ(w.truck(1)->steer, 0.f);
    f.move(1, w.on(100.f));
    f.frame();
    f.move(1, w.on(110.f));
    f.frame();
    // The lagging step still counts +10, then the turn back -30.
    EXPECT_FLOAT_EQ(w.wheel->total, -10.f);
}

TEST(SteeringWheel, TurningStopsAtThreeQuartersOfATurnAndFollowsBackFromThere) {
    Wheel w;
    Fingers f{*w.rt};
    f.down(1, w.on(90.f));
    f.frame();
    for (int step = 1; step <= 108; ++step) { // three clockwise turns in 10-degree steps
        f.move(1, w.on(90.f - 10.f * float(step)));
        f.frame();
    }
    // Limited before each step is added, so a drag may pass the limit by one step.
    EXPECT_GE(w.wheel->total, 270.f);
    EXPECT_LE(w.wheel->total, 280.f);
    w.wheel->onScreenDraw(); // drawing limits it too
    EXPECT_EQ(w.wheel->total, 270.f);
    for (float a : {100.f, 110.f, 120.f}) {
        f.move(1, w.on(a));
        f.frame();
    }
    // The first step back still measures the last clockwise one.
    EXPECT_FLOAT_EQ(w.wheel->total, 250.f);
}

TEST(SteeringWheel, AReleasedWheelReturnsAtAFixedRatePerFrame) {
    Wheel w;
    w.wheel->total = 100.f;
    w.wheel->isMouseUp = true;
    testing_support::runFrames(*w.rt, 4);
    EXPECT_NEAR(w.wheel->total, 100.f - 4 * 22.4f, 1e-3f);
    EXPECT_NEAR(w.truck(1)->steer, (100.f - 4 * 22.4f) / 10.f, 1e-4f);
    EXPECT_TRUE(w.wheel->isMouseUp);
    w.rt->frame(1.f / 60.f);
    EXPECT_EQ(w.wheel->total, 0.f);
    EXPECT_EQ(w.truck(1)->steer, 0.f);
    EXPECT_FALSE(w.wheel->isMouseUp);

    w.wheel->total = -30.f; // the other way, also independent of the frame time
    w.wheel->isMouseUp = true;
    w.rt->frame(0.3f);
    EXPECT_NEAR(w.wheel->total, -7.6f, 1e-4f);
}

TEST(SteeringWheel, KeepsItsOwnFingerByIdWhileOtherFingersComeAndGo) {
    Wheel w;
    Fingers f{*w.rt};
    glm::vec2 pedal{1100.f, 100.f};
    f.down(1, pedal);
    f.frame();
    f.down(2, w.on(90.f));
    f.frame();
    ASSERT_EQ(w.wheel->steeringFinger, 2);
    w.wheel->total = 50.f;
    f.up(1, pedal); // the pedal finger lifts: the wheel keeps its own
    f.frame();
    EXPECT_FALSE(w.wheel->isMouseUp);
    f.down(3, pedal);
    f.frame();
    EXPECT_EQ(w.wheel->steeringFinger, 2) << "a new finger elsewhere does not take the wheel";
    f.up(2, w.on(90.f)); // the wheel's own finger lifts: it lets go at once
    f.frame();
    EXPECT_EQ(w.wheel->steeringFinger, -1);
    EXPECT_TRUE(w.wheel->isMouseUp);
    EXPECT_LT(w.wheel->total, 50.f);
}

TEST(SteeringWheel, PausedWheelNeitherTurnsNorReturns) {
    Wheel w;
    w.wheel->total = 60.f;
    w.wheel->isMouseUp = true;
    w.wheel->Pause(true);
    testing_support::runFrames(*w.rt, 5);
    EXPECT_EQ(w.wheel->total, 60.f);
}

TEST(SteeringWheel, DesktopHostSteersWithTheKeysAndTheWheelSpinsBackWhenTheyAreReleased) {
    Wheel w(1, eng::platform::DesktopHost);
    eng::Input& in = w.rt->service<eng::Input>();
    in.setProfile(eng::InputProfile::DesktopHost);
    in.feedKey(eng::keys::Right, true);
    testing_support::runFrames(*w.rt, 3);
    EXPECT_GT(w.wheel->total, 0.f);
    EXPECT_FLOAT_EQ(w.truck(1)->steer, w.wheel->total / 10.f);
    in.feedKey(eng::keys::Right, false);
    testing_support::runFrames(*w.rt, 60); // the axis falls back, then the wheel returns
    EXPECT_EQ(w.wheel->total, 0.f) << "back at the centre on a straight";
    EXPECT_EQ(w.truck(1)->steer, 0.f);
}

TEST(SteeringWheel, DesktopMouseTurnsTheWheelOnlyFromItsOwnArea) {
    Wheel w(1, eng::platform::DesktopHost);
    eng::Input& in = w.rt->service<eng::Input>();
    in.setProfile(eng::InputProfile::DesktopHost);
    glm::vec2 c = w.wheel->centre();
    // A click on a pedal far to the right leaves the wheel alone.
    in.feedPointerDown(-1, {1200.f, 100.f});
    w.rt->frame(1.f / 60.f);
    in.feedPointerMove(-1, {1150.f, 60.f});
    testing_support::runFrames(*w.rt, 2);
    in.feedPointerUp(-1, {1150.f, 60.f});
    w.rt->frame(1.f / 60.f);
    EXPECT_EQ(w.wheel->total, 0.f);
    // A drag on the wheel turns it clockwise.
    in.feedPointerDown(-1, c + glm::vec2(0.f, 120.f));
    w.rt->frame(1.f / 60.f);
    for (int i = 1; i <= 4; ++i) {
        float a = (90.5f - 15.f * float(i)) / 57.295776f;
        in.feedPointerMove(-1, c + 120.f * glm::vec2(std::cos(a), std::sin(a)));
        w.rt->frame(1.f / 60.f);
    }
    EXPECT_GT(w.wheel->total, 0.f);
    EXPECT_GT(w.truck(1)->steer, 0.f);
    in.feedPointerUp(-1, c);
    w.rt->frame(1.f / 60.f);
    EXPECT_TRUE(w.wheel->isMouseUp || w.wheel->total == 0.f);
}

TEST(SteeringWheel, DrawsThePictureTurnedAboutItsCentre) {
    Wheel w;
    auto& draw = w.rt->addService(std::make_unique<eng::ScreenDraw>());
    w.wheel->total = 300.f;
    w.wheel->onScreenDraw();
    ASSERT_EQ(draw.commands().size(), 1u);
    const eng::ScreenDrawCommand& c = draw.commands().front();
    EXPECT_EQ(c.texture, "2D/GamePlay/SteeringWheel");
    EXPECT_FLOAT_EQ(c.degrees, 270.f);
    EXPECT_EQ(c.pivot, glm::vec2(181.f, 555.f));
    EXPECT_FLOAT_EQ(c.depth, 2.f);
}

} // namespace
