/*
 * Works the HUD with simulated fingers, mouse and keys, and checks what arrives at the truck, the
 * store and the clock. Each test loads its own level through prefabLevel and finds the controls by
 * projecting them through the HUD camera, so a press lands where the control is drawn. Fed input
 * is followed by a frame before its effect is checked. The last two tests look at the layout and
 * at the hit test itself.
 */
#include "support/ChosenTruck.h"
#include "support/HudTestSupport.h"
#include "support/LevelRunOf.h"

#include "controls/SteeringWheel.h"
#include "level/LevelHud.h"

#include "platform/physics/BoxCollider.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/store/Store.h"
#include "state/GameKeys.h"

#include <gtest/gtest.h>

#include <vector>

using hud_test::Fingers;
using hud_test::screenOf;
using hud_test::touchRuntime;

namespace {

// This object carries both the camera that places the controls on the screen and the LevelHud
// component.
const char* kCam = "Hud/Hud Camera";

// Input profile, platform, screen size and store keys are set before the load, so that the scene
// starts with them. One frame then runs before the test looks at anything. The load is checked
// with EXPECT because a gtest ASSERT cannot be used in a function that returns a value; a failed
// load is therefore reported, but the test goes on.
std::unique_ptr<eng::Runtime> prefabLevel(int truck, glm::vec2 screen = {1280.f, 720.f}) {
    auto rt = testing_support::makeTestRuntime();
    rt->service<eng::Input>().setProfile(eng::InputProfile::Touch);
    rt->service<eng::Device>().setPlatformCode(eng::platform::Android);
    rt->service<eng::Device>().setScreenSize(screen);
    rt->service<eng::Store>().set(key::Level, 1);
    testing_support::chooseTruck(rt->service<eng::Store>(), truck);
    EXPECT_TRUE(rt->loadNow("HudPrefab")) << rt->lastError();
    rt->frame(1.f / 60.f);
    return rt;
}

TEST(HudPrefab, DrivesTheSelectedTruckFromItsControls) {
    auto rt = prefabLevel(3);
    auto* hud = rt->find(kCam)->getComponent<LevelHud>();
    DriveScript* truck = rt->find("Truck3")->getComponent<DriveScript>();
    ASSERT_NE(truck, nullptr) << "the pedals activate the truck named by the key";
    EXPECT_EQ(hud->driveScript.get(), truck);
    EXPECT_FALSE(rt->findAny("Truck1")->activeSelf());

    Fingers f{*rt};
    auto at = [&](const std::string& path) { return screenOf(*rt, "Hud/Controls/" + path, kCam); };
    f.tap(1, at("Driving/Gear Button"));
    EXPECT_EQ(hud->direction, 1.f);
    // Finger 1 stays on the pedal while finger 2 turns the wheel, which shows that the two touches
    // are followed separately.
    f.down(1, at("Driving/Race Pedal"));
    f.frame();
    EXPECT_EQ(truck->accelerator, 1.f);
    EXPECT_TRUE(truck->raceOn);

    auto* wheel = rt->find("Hud/Controls/Driving/Steering Wheel")->getComponent<SteeringWheel>();
    glm::vec2 c = wheel->centre();
    f.down(2, c + glm::vec2(0.f, 120.f));
    f.frame();
    for (int i = 1; i <= 4; ++i) {
        // The finger starts at 90 degrees, straight above the centre, and goes to 75.5, 60.5, 45.5
        // and 30.5. A falling angle is a clockwise turn. Each step gets its own frame, so the
        // wheel sees a gradual turn and not one jump; 57.295776 turns degrees into radians.
        float a = (90.5f - 15.f * float(i)) / 57.295776f;
        f.move(2, c + 120.f * glm::vec2(std::cos(a), std::sin(a)));
        f.frame();
    }
    EXPECT_GT(truck->steer, 0.f) << "a clockwise turn steers right";
    EXPECT_EQ(truck->accelerator, 1.f) << "steering leaves the pedal held";

    f.up(2, c);
    // Finger 1 has to leave the pedal before it can tap the other buttons.
    f.up(1, at("Driving/Race Pedal"));
    f.frame();
    f.tap(1, at("Camera Button"));
    EXPECT_EQ(rt->service<eng::Store>().get(key::cam), 1);

    f.tap(1, at("Pause"));
    EXPECT_TRUE(levelRunOf(*hud).halted());
    EXPECT_TRUE(rt->findAny("Hud/Pause Menu")->activeSelf());
    // The resume button acts on the press: time runs again before the finger is lifted.
    f.down(1, screenOf(*rt, "Hud/Pause Menu/Resume Button", kCam));
    f.frame();
    EXPECT_EQ(rt->time().timeScale, 1.f);
    EXPECT_TRUE(rt->findAny("Hud/Controls")->activeSelf());
}

// The finger goes up during the pause and away from the pedal, so the pedal gets no lift over
// itself. The truck must still end up with no accelerator, both during the pause and after it.
TEST(HudPrefab, PausingLetsGoOfAHeldPedal) {
    auto rt = prefabLevel(2);
    DriveScript* truck = rt->find("Truck2")->getComponent<DriveScript>();
    Fingers f{*rt};
    auto at = [&](const std::string& path) { return screenOf(*rt, "Hud/Controls/" + path, kCam); };
    f.tap(1, at("Driving/Gear Button"));
    f.down(1, at("Driving/Race Pedal"));
    f.frame();
    ASSERT_EQ(truck->accelerator, 1.f);
    // Paused by a control that acts on press (the pad's "Pause Button", a bound UI button).
    rt->find(kCam)->getComponent<LevelHud>()->pauseFunction();
    glm::vec2 empty{640.f, 600.f};
    f.up(1, empty); // the pedal finger leaves during the pause, over nothing
    f.frame();
    EXPECT_EQ(truck->accelerator, 0.f);
    EXPECT_FALSE(truck->raceOn);
    f.down(1, screenOf(*rt, "Hud/Pause Menu/Resume Button", kCam));
    f.frame();
    EXPECT_EQ(truck->accelerator, 0.f) << "nothing drives after the resume";
    auto* pedal = rt->find("Hud/Controls/Driving/Race Pedal")->getComponent<eng::SpriteRenderer>();
    // The sprite is checked apart from the truck, since the drive value could be cleared while the
    // pedal still looked pressed.
    EXPECT_FLOAT_EQ(pedal->color.a, 1.f);
}

// The counterpart of the test above: here the pedal finger stays down through the whole pause, so
// the accelerator must stay at 1 until that finger lifts. Finger 0 holds the wheel, 1 the pedal,
// and 2 works the pause and the menu.
TEST(HudPrefab, AThirdFingerPausesWhileTheWheelAndTheRacePedalAreHeld) {
    auto rt = prefabLevel(1);
    DriveScript* truck = rt->find("Truck1")->getComponent<DriveScript>();
    Fingers f{*rt};
    auto at = [&](const std::string& path) { return screenOf(*rt, "Hud/Controls/" + path, kCam); };
    f.tap(1, at("Driving/Gear Button"));
    glm::vec2 wheel = rt->find("Hud/Controls/Driving/Steering Wheel")->getComponent<SteeringWheel>()->centre();
    f.down(0, wheel + glm::vec2(0.f, 120.f));
    f.down(1, at("Driving/Race Pedal"));
    f.frame();
    ASSERT_EQ(truck->accelerator, 1.f);
    f.tap(2, at("Pause"));
    EXPECT_TRUE(rt->findAny("Hud/Pause Menu")->activeSelf());
    EXPECT_EQ(rt->time().timeScale, 0.f);
    EXPECT_EQ(truck->accelerator, 1.f) << "the race pedal stays pressed";
    EXPECT_TRUE(truck->raceOn);
    f.down(2, screenOf(*rt, "Hud/Pause Menu/Resume Button", kCam));
    f.frame();
    // Lifting the menu finger must not let go of the pedal that finger 1 still holds.
    f.up(2, screenOf(*rt, "Hud/Pause Menu/Resume Button", kCam));
    f.frame();
    EXPECT_EQ(rt->time().timeScale, 1.f);
    EXPECT_EQ(truck->accelerator, 1.f) << "the finger still on the pedal drives on";
    f.up(1, at("Driving/Race Pedal"));
    f.frame();
    EXPECT_EQ(truck->accelerator, 0.f);
    auto* pedal = rt->find("Hud/Controls/Driving/Race Pedal")->getComponent<eng::SpriteRenderer>();
    EXPECT_FLOAT_EQ(pedal->color.a, 1.f);
}

TEST(HudPrefab, DesktopHostReachesCameraAndPauseByMouseAndKeys) {
    auto rt = prefabLevel(1);
    eng::Input& in = rt->service<eng::Input>();
    // The level was loaded with the touch profile, so the keys have to work after a change of
    // profile without a reload.
    in.setProfile(eng::InputProfile::DesktopHost);
    eng::Store& s = rt->service<eng::Store>();
    auto* hud = rt->find(kCam)->getComponent<LevelHud>();
    // The key is down for one frame and up for the next, so that a second press of the same key
    // counts as a new one.
    auto press = [&](eng::Key k) {
        in.feedKey(k, true);
        rt->frame(1.f / 60.f);
        in.feedKey(k, false);
        rt->frame(1.f / 60.f);
    };
    press(eng::keys::C);
    EXPECT_EQ(s.get(key::cam), 1);
    glm::vec2 button = screenOf(*rt, "Hud/Controls/Camera Button", kCam);
    // Pointer -1 is the mouse; the finger tests use 0 to 2. The click moves on the same view
    // number as the C key, from 1 to 2.
    in.feedPointerDown(-1, button);
    rt->frame(1.f / 60.f);
    in.feedPointerUp(-1, button);
    rt->frame(1.f / 60.f);
    EXPECT_EQ(s.get(key::cam), 2);
    press(eng::keys::P);
    EXPECT_TRUE(hud->pauseMenu->activeSelf());
    EXPECT_EQ(rt->time().timeScale, 0.f);
    press(eng::keys::C);
    EXPECT_EQ(s.get(key::cam), 2) << "no camera change while paused";
    // The same key closes the menu again and sets time running.
    press(eng::keys::P);
    EXPECT_FALSE(hud->pauseMenu->activeSelf());
    EXPECT_EQ(rt->time().timeScale, 1.f);
}

struct Box {
    std::string name;
    glm::vec4 rect; // x0, y0, x1, y1 pixels from the bottom left
};

// Projects two opposite corners of each control to get its rectangle in pixels. The collider's
// size is taken as world units round the object's position; its own centre and the object's scale
// do not enter.
std::vector<Box> buttonBoxes(eng::Runtime& rt) {
    auto* cam = rt.find(kCam)->getComponent<eng::Camera>();
    std::vector<Box> out;
    for (const char* path : {"Driving/Race Pedal", "Driving/Brake Pedal", "Driving/Gear Button", "Pause",
                             "Camera Button", "Light", "Horn", "Time Bar Frame", "Lives", "Speedometer"}) {
        eng::SceneObject* o = rt.find(std::string("Hud/Controls/") + path);
        glm::vec3 p = o->transform().position();
        // A control without a box collider counts as one unit wide and high.
        glm::vec3 half{0.5f, 0.5f, 0.f};
        if (auto* box = o->getComponent<eng::BoxCollider>()) half = box->size() * 0.5f;
        glm::vec3 lo = cam->worldToScreenPoint(p - half), hi = cam->worldToScreenPoint(p + half);
        out.push_back({path, {lo.x, lo.y, hi.x, hi.y}});
    }
    return out;
}

// The comparisons are strict, so boxes that only share an edge do not overlap: 0 to 10 and 10 to
// 20 are apart.
bool overlap(const glm::vec4& a, const glm::vec4& b) {
    return a.x < b.z && b.x < a.z && a.y < b.w && b.y < a.w;
}

TEST(HudPrefab, ButtonsStayOnScreenApartAndClearOfTheWheelOnAnyScreenShape) {
    // The shapes are 16:9, 4:3, 20:9 and 5:3. Each needs a new runtime, as the screen size is set
    // before the level loads.
    for (glm::vec2 screen : {glm::vec2(1280, 720), glm::vec2(1024, 768), glm::vec2(2400, 1080), glm::vec2(800, 480)}) {
        auto rt = prefabLevel(1, screen);
        std::vector<Box> boxes = buttonBoxes(*rt);
        auto* wheel = rt->find("Hud/Controls/Driving/Steering Wheel")->getComponent<SteeringWheel>();
        const eng::DrawRect& w = wheel->steeringRect; // top left origin
        // Turns the wheel's rectangle over to the bottom left origin of the boxes: on a screen 720
        // high, a top of 500 and a height of 200 become 20 to 220.
        glm::vec4 wheelBox{w.x, screen.y - (w.y + w.height), w.x + w.width, screen.y - w.y};
        for (size_t i = 0; i < boxes.size(); ++i) {
            const Box& a = boxes[i];
            std::string where = a.name + " at " + std::to_string(int(screen.x)) + "x" + std::to_string(int(screen.y));
            EXPECT_GE(a.rect.x, 0.f) << where;
            EXPECT_GE(a.rect.y, 0.f) << where;
            EXPECT_LE(a.rect.z, screen.x) << where;
            EXPECT_LE(a.rect.w, screen.y) << where;
            EXPECT_FALSE(overlap(a.rect, wheelBox)) << where << " covers the steering wheel";
            // Starting at i + 1 compares each pair once, 45 pairs for the ten controls.
            for (size_t j = i + 1; j < boxes.size(); ++j)
                EXPECT_FALSE(overlap(a.rect, boxes[j].rect)) << where << " overlaps " << boxes[j].name;
        }
    }
}

TEST(HudPrefab, EmptyHudSpaceHitsNothing) {
    auto rt = prefabLevel(1);
    auto* cam = rt->find(kCam)->getComponent<eng::Camera>();
    ButtonHit hit;
    eng::Ray ray;
    EXPECT_FALSE(spriteButtonHit(cam, {640.f, 360.f}, ray, hit)) << "the middle of the screen is free";
    // A hit test that always missed would pass the check above, so a real button must be found the
    // same way.
    EXPECT_TRUE(spriteButtonHit(cam, screenOf(*rt, "Hud/Controls/Pause", kCam), ray, hit));
    EXPECT_TRUE(hit.isNamed("Pause"));
}

} // namespace
