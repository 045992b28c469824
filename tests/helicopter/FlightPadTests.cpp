/*
 * Checks how held buttons and keys turn into the three flight axes in the store, and which set of
 * on-screen controls is active for each input profile. Presses are made by messages to the button
 * object, by keys fed to the input, or by a pointer at a button's place on the screen. A frame
 * then turns what is held into axis values, and a frame with nothing held sets them to zero. The
 * number of frames after a press matters, since a key is read later in the frame than the axes are
 * written.
 */
#include "helicopter/FlightPad.h"
#include "level/LevelHud.h"
#include "support/HeliTestSupport.h"
#include "support/HudTestSupport.h"

#include "platform/render/UiButton.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using heli_test::Flight;

namespace {

// These buttons and the pad write the same axes, so only one of the two sets may be active in a
// profile.
constexpr const char* kPointerButtons = "Hud/Controls/Helicopter Controls/Pointer Buttons";
constexpr const char* kPad = "Hud/Controls/Helicopter Controls/Pad";

// The values the controls leave in the store: forward 0.5 and reverse -0.4, right 0.3 and left
// -0.3, up 0.5 and down -0.4.
struct Axes {
    float frwrdrev, leftright, up;
};

Axes axesOf(Flight& f) {
    eng::Store& s = f.store();
    return {s.get(key::frwrdrev), s.get(key::leftright), s.get(key::up)};
}

void expectAxes(Flight& f, Axes want, const std::string& what) {
    Axes a = axesOf(f);
    EXPECT_FLOAT_EQ(a.frwrdrev, want.frwrdrev) << what;
    EXPECT_FLOAT_EQ(a.leftright, want.leftright) << what;
    EXPECT_FLOAT_EQ(a.up, want.up) << what;
}

// Writes past the controls, so a test can see which axes the next frame overwrites.
void setAxes(Flight& f, Axes a) {
    eng::Store& s = f.store();
    s.set(key::frwrdrev, a.frwrdrev);
    s.set(key::leftright, a.leftright);
    s.set(key::up, a.up);
}

// The centre of a screen-space button, in pixels from the bottom left.
glm::vec2 centreOf(Flight& f, const std::string& path) {
    auto* b = f.rt->findAny(path)->getComponent<eng::UiButton>();
    // The rectangle holds left, bottom, width and height, so the centre is the corner plus half
    // the size.
    glm::vec4 r = b->placement.pixels(f.rt->service<eng::Device>().screenSize());
    return {r.x + r.z / 2.f, r.y + r.w / 2.f};
}

struct HeldCase {
    const char* what;
    std::vector<const char*> held; // the buttons, by the name of their handler
    float height;                  // of the helicopter; the ground reads 0.9 less
    Axes before, want;
};

TEST(FlightPad, HeldButtonsBecomeTheFlightAxes) {
    // No button gives 0.123, so a frwrdrev that was left alone can be told from one that was
    // written or cleared.
    const Axes prior{0.123f, 0.2f, -0.4f};
    // The wanted values also show what a combination leaves alone. Right with up ends at 0.123, 0
    // and 0.5: forward is kept, the turn cleared and the climb written. Down at height 1.5 reads
    // 0.6 above the ground, too low to begin a descent, so even the old values stay.
    const std::vector<HeldCase> cases = {
        {"forward and right", {"forwardButton", "RightButton"}, 10.f, prior, {0.5f, 0.3f, 0.f}},
        {"forward and up", {"forwardButton", "UpButton"}, 10.f, prior, {0.5f, 0.f, 0.5f}},
        {"right and up climb without turning", {"RightButton", "UpButton"}, 10.f, prior, {0.123f, 0.f, 0.5f}},
        {"left and right turn left", {"LeftButton", "RightButton"}, 10.f, prior, {0.123f, -0.3f, 0.f}},
        {"up and down high up descend", {"UpButton", "DownButton"}, 10.f, prior, {0.123f, 0.f, -0.4f}},
        {"down near the ground writes nothing", {"DownButton"}, 1.5f, prior, prior},
        {"reverse", {"ReverseButton"}, 10.f, prior, {-0.4f, 0.f, 0.f}},
        {"nothing held clears all", {}, 10.f, prior, {0.f, 0.f, 0.f}},
    };
    for (const HeldCase& c : cases) {
        Flight f;
        f.run(1);
        f.airborne(c.height);
        eng::SceneObject* buttons = f.rt->findAny(kPointerButtons);
        // sendMessage returns whether the message was taken, so a misspelt handler name fails here
        // and not later as a wrong axis.
        for (const char* h : c.held) ASSERT_TRUE(buttons->sendMessage(std::string("onPointerDown") + h)) << h;
        // Set after the presses and right before the frame, so that this one frame is what changes
        // them.
        setAxes(f, c.before);
        f.run(1);
        expectAxes(f, c.want, c.what);
        for (const char* h : c.held) buttons->sendMessage(std::string("onPointerUp") + h);
        f.run(1);
        expectAxes(f, {0.f, 0.f, 0.f}, std::string(c.what) + ", released");
    }
}

TEST(FlightPad, AKeyActsFromTheNextFrameAndItsReleaseBeatsAHeldButton) {
    Flight f;
    f.run(1);
    f.input().feedKey(eng::keys::W, true);
    f.run(1);
    EXPECT_FLOAT_EQ(f.store().get(key::frwrdrev), 0.f) << "read after this frame's axes";
    f.run(1);
    EXPECT_FLOAT_EQ(f.store().get(key::frwrdrev), 0.5f);

    // The on-screen forward button held with the mouse, W let go.
    glm::vec2 fwd = centreOf(f, std::string(kPointerButtons) + "/Forward Button");
    f.input().feedPointerDown(-1, fwd);
    f.run(2);
    // Both hold forward at this point. Letting go of W stops the forward motion although the
    // pointer is still down, and the button has to be pressed anew to act again.
    f.input().feedKey(eng::keys::W, false);
    f.run(2);
    EXPECT_FLOAT_EQ(f.store().get(key::frwrdrev), 0.f);
    f.input().feedPointerUp(-1, fwd);
    f.run(1);
    f.input().feedPointerDown(-1, fwd);
    f.run(2);
    EXPECT_FLOAT_EQ(f.store().get(key::frwrdrev), 0.5f) << "the button itself still works";
}

TEST(FlightPad, ArrowKeysAndLettersReachTheirAxes) {
    struct KeyCase {
        eng::Key key;
        Axes want;
    };
    const KeyCase cases[] = {{eng::keys::W, {0.5f, 0.f, 0.f}},  {eng::keys::S, {-0.4f, 0.f, 0.f}},
                             {eng::keys::A, {0.f, -0.3f, 0.f}}, {eng::keys::D, {0.f, 0.3f, 0.f}},
                             {eng::keys::Up, {0.f, 0.f, 0.5f}}, {eng::keys::Down, {0.f, 0.f, -0.4f}}};
    for (const KeyCase& c : cases) {
        Flight f;
        f.run(1);
        // At height 10 the ground reads 9.1, so the down key is free to begin a descent.
        f.airborne(10.f);
        f.input().feedKey(c.key, true);
        // The first frame reads the key and the second writes the axis.
        f.run(2);
        expectAxes(f, c.want, "key " + std::to_string(c.key));
    }
}

TEST(FlightPad, ControlsLetGoWhenThePauseMenuHidesThem) {
    Flight f;
    f.run(1);
    eng::SceneObject* buttons = f.rt->findAny(kPointerButtons);
    buttons->sendMessage("onPointerDownforwardButton");
    f.run(1);
    auto* hud = f.rt->find("Hud Camera")->getComponent<LevelHud>();
    // The button is hidden while held and gets no pointer-up message. Its pressed flag has to be
    // dropped all the same, or the helicopter would fly forward on its own after the resume.
    hud->pauseFunction();
    f.run(1);
    hud->resumeFunction();
    f.run(1);
    EXPECT_FALSE(buttons->getComponent<FlightPad>()->isforwardPressed);
    expectAxes(f, {0.f, 0.f, 0.f}, "after resume");
}

TEST(HeliControls, EachProfileHasOneSetOfControlsAndStartsAtRest) {
    for (auto profile : {eng::InputProfile::Touch, eng::InputProfile::DesktopHost}) {
        const bool touch = profile == eng::InputProfile::Touch;
        // Built without Flight, because the stale values and the profile have to be in place
        // before the scene loads.
        auto rt = testing_support::makeTestRuntime();
        eng::Store& s = rt->service<eng::Store>();
        // What an earlier run may have left behind.
        s.set(key::up, 0.5f);
        s.set(key::frwrdrev, -0.4f);
        s.set(key::leftright, 0.3f);
        s.set(key::upBtn, 1);
        rt->service<eng::Input>().setProfile(profile);
        rt->loadNow("HeliFlight");
        rt->frame(heli_test::kStep);
        // activeInHierarchy and not activeSelf, because a set is also off when one of its parents
        // is.
        EXPECT_EQ(rt->findAny(kPad)->activeInHierarchy(), touch);
        EXPECT_EQ(rt->findAny(kPointerButtons)->activeInHierarchy(), !touch);
        EXPECT_FLOAT_EQ(s.get(key::up), 0.f) << touch;
        EXPECT_FLOAT_EQ(s.get(key::frwrdrev), 0.f) << touch;
        EXPECT_FLOAT_EQ(s.get(key::leftright), 0.f) << touch;
        EXPECT_EQ(s.get(key::upBtn), 0) << touch;
    }
}

TEST(HeliControls, ThePadKeepsItsInputInTheTouchProfile) {
    Flight f("HeliFlight", eng::InputProfile::Touch);
    f.run(1);
    glm::vec2 p = hud_test::screenOf(*f.rt, std::string(kPad) + "/frwrd");
    f.input().feedPointerDown(0, p);
    // Ten frames and not one: the pointer buttons clear the axes in a frame with nothing held, so
    // if they ran here too they would wipe out the pad's value.
    f.run(10);
    EXPECT_FLOAT_EQ(f.store().get(key::frwrdrev), 0.5f) << "nothing clears the pad's input while it is held";
    f.input().feedPointerUp(0, p);
    f.run(1);
    EXPECT_FLOAT_EQ(f.store().get(key::frwrdrev), 0.f);
}

} // namespace
