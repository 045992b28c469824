/*
 * Presses, slides and lifts scripted fingers on the helicopter's on-screen pad and checks what
 * reaches the store under up, leftright and frwrdrev. Tests load the ControlsHeliPad scene into a
 * fresh runtime with the touch profile and run one frame before looking up a button. Fingers feeds
 * the input and a frame lets the game act on it, so the store is read after a frame has run. The
 * table covers the flight axes; the other tests cover the camera and pause buttons and a touch on
 * empty space.
 */
#include "run/LevelRun.h"
#include "support/HudTestSupport.h"

#include "level/LevelHud.h"
#include "run/LevelRun.h"

#include "platform/store/Store.h"
#include "run/LevelRun.h"
#include "state/GameKeys.h"

#include <gtest/gtest.h>

#include <vector>

using hud_test::Fingers;
using hud_test::screenOf;

namespace {

struct Axes {
    float up, leftright, frwrdrev;
};

// A scripted step: fingers pressed or lifted on named pad buttons.
struct Step {
    // Move takes a finger that is already down to another button, so a Down of the same finger
    // must come before it.
    enum Kind { Down, Move, Up } kind;
    int finger;
    const char* button;
};

struct PadCase {
    const char* what;
    float raydis;
    // With 2, the frame after the first step is skipped (0 + 1 is less than 2) and both presses
    // arrive in the frame after the second. With 0, each step gets its own frame.
    size_t together; // the first steps that happen in one frame
    std::vector<Step> steps;
    Axes want;
};

TEST(HelicopterPad, PressesAndReleasesWriteTheFlightAxes) {
    // The slide row ends with no finger down and frwrdrev still at 0.5: the lift acts on the
    // button under the finger at that moment, not on the one it first pressed.
    const std::vector<PadCase> cases = {
        {"two fingers in one frame: the higher index wins",
         5.f,
         2,
         {{Step::Down, 1, "up"}, {Step::Down, 2, "left"}},
         {0.f, -0.3f, 0.f}},
        {"descent refused at 1 m", 1.f, 0, {{Step::Down, 1, "down"}}, {0.f, 0.f, 0.f}},
        {"descent above 1 m", 1.5f, 0, {{Step::Down, 1, "down"}}, {-0.4f, 0.f, 0.f}},
        {"forward goes on under a climb", 5.f, 0, {{Step::Down, 1, "frwrd"}, {Step::Down, 2, "up"}}, {0.5f, 0.f, 0.5f}},
        {"slide from forward to right clears the turn only",
         5.f,
         0,
         {{Step::Down, 1, "frwrd"}, {Step::Move, 1, "right"}, {Step::Up, 1, "right"}},
         {0.f, 0.f, 0.5f}},
        {"release of up", 5.f, 0, {{Step::Down, 1, "up"}, {Step::Up, 1, "up"}}, {0.f, 0.f, 0.f}},
        {"back", 5.f, 0, {{Step::Down, 1, "rev"}}, {0.f, 0.f, -0.4f}},
        {"the pad itself stops everything",
         5.f,
         0,
         {{Step::Down, 1, "frwrd"}, {Step::Down, 2, "pad"}},
         {0.f, 0.f, 0.f}},
    };
    // A fresh runtime for each row keeps held fingers and stored axes from leaking into the next.
    for (const PadCase& c : cases) {
        auto rt = testing_support::makeTestRuntime();
        rt->service<eng::Input>().setProfile(eng::InputProfile::Touch);
        rt->loadNow("ControlsHeliPad");
        rt->frame(1.f / 60.f);
        eng::Store& s = rt->service<eng::Store>();
        // Must be set before the first press, as the descent rows turn on it: at 1 the down button
        // leaves up at 0, at 1.5 it writes -0.4.
        s.set(key::raydis, c.raydis);
        Fingers f{*rt};
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const Step& st = c.steps[i];
            glm::vec2 p = screenOf(*rt, std::string("Hud Camera/") + st.button);
            if (st.kind == Step::Down) f.down(st.finger, p);
            else if (st.kind == Step::Move) f.move(st.finger, p);
            else f.up(st.finger, p);
            if (i + 1 >= c.together) f.frame();
        }
        // All three axes are compared, so a step that disturbs an axis it should leave alone fails
        // too.
        EXPECT_FLOAT_EQ(s.get(key::up), c.want.up) << c.what;
        EXPECT_FLOAT_EQ(s.get(key::leftright), c.want.leftright) << c.what;
        EXPECT_FLOAT_EQ(s.get(key::frwrdrev), c.want.frwrdrev) << c.what;
    }
}

TEST(HelicopterPad, PauseAndCameraButtonsReachTheLevelController) {
    auto rt = testing_support::makeTestRuntime();
    rt->service<eng::Input>().setProfile(eng::InputProfile::Touch);
    rt->loadNow("ControlsHeliPad");
    rt->frame(1.f / 60.f);
    eng::Store& s = rt->service<eng::Store>();
    Fingers f{*rt};
    f.tap(1, screenOf(*rt, "Hud Camera/Camera Button"));
    EXPECT_EQ(s.get(key::cam), 1);
    // Starts from a value other than zero, so the zero below shows that pausing stopped the
    // flight.
    s.set(key::frwrdrev, 0.5f);
    // The finger is not lifted before the checks: the pause comes with the press.
    f.down(1, screenOf(*rt, "Hud Camera/Pause Button"));
    f.frame();
    EXPECT_TRUE(rt->service<LevelRun>().halted(Halt::Menu));
    EXPECT_EQ(s.get(key::frwrdrev), 0.f);
    EXPECT_EQ(rt->time().timeScale, 0.f);
}

TEST(HelicopterPad, AReleaseBeforeAnyHitDoesNothing) {
    auto rt = testing_support::makeTestRuntime();
    rt->service<eng::Input>().setProfile(eng::InputProfile::Touch);
    rt->loadNow("ControlsHeliPad");
    rt->frame(1.f / 60.f);
    // A release that wrongly cleared the axis would turn this 0.5 into 0.
    rt->service<eng::Store>().set(key::up, 0.5f);
    Fingers f{*rt};
    f.tap(1, {640.f, 700.f}); // empty space
    EXPECT_EQ(rt->service<eng::Store>().get(key::up), 0.5f);
}

} // namespace
