// Every control and dialog button a thumb presses, measured in dp on the
// three reference screens: none under 48 dp.
#include "support/TestRuntime.h"

#include "controls/SteeringWheel.h"

#include "platform/bridge/DesktopSdk.h"
#include "platform/core/Runtime.h"
#include "platform/device/Device.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/UiButton.h"
#include "platform/store/Store.h"
#include "state/GameKeys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// In pixels the limit grows with density: 64 at 800x480, 96 at 1280x720 and 144 at 2400x1080.
constexpr float kMinDp = 48.f;

// Sizes stay in pixels here; the test divides by the density of the window it set.
struct Target {
    std::string name;
    glm::vec2 pixels; // width and height on the screen
};

// The screen size of an object's box collider through the first active camera that sees it.
bool onScreen(const eng::Runtime& rt, const eng::SceneObject& o, const eng::BoxCollider& box, glm::vec2& size) {
    for (const auto& c : rt.objects()) {
        const auto* cam = c->getComponent<eng::Camera>();
        if (!cam || !cam->isActiveAndEnabled() || !cam->seesLayer(o.layer())) continue;
        // The bounds start inside out, so the first corner replaces both.
        glm::vec2 lo(1e9f), hi(-1e9f);
        for (float x : {-0.5f, 0.5f})
            for (float y : {-0.5f, 0.5f}) {
                // Going through the object's transform makes its scale and rotation count. The
                // result is the upright rectangle around the four corners, so a rotated box
                // measures larger than its own face.
                const glm::vec3 world = o.transform().transformPoint(box.center() + box.size() * glm::vec3(x, y, 0.f));
                const glm::vec2 p(cam->worldToScreenPoint(world));
                lo = glm::min(lo, p), hi = glm::max(hi, p);
            }
        size = hi - lo;
        return true;
    }
    // With no active camera on its layer the object has no screen size; size is left unwritten and
    // the caller drops the object.
    return false;
}

// The scene's sprite buttons (a picture with a collider that rays hit), its
// screen buttons and its steering wheel, open dialogs or not.
std::vector<Target> targets(eng::Runtime& rt) {
    std::vector<Target> out;
    const glm::vec2 screen = rt.service<eng::Device>().screenSize();
    for (const auto& o : rt.objects()) {
        // Inactive objects are passed over, so a hidden dialog has to be activated before this is
        // called.
        if (o->destroyed() || !o->activeInHierarchy()) continue;
        const auto* box = o->getComponent<eng::BoxCollider>();
        if (box && !box->isTrigger() && box->raycastTarget() && o->getComponent<eng::SpriteRenderer>()) {
            glm::vec2 size;
            if (onScreen(rt, *o, *box, size)) out.push_back({o->name(), size});
        }
        if (const auto* b = o->getComponent<eng::UiButton>()) {
            // z and w hold the width and height; only their magnitude matters for the size.
            const glm::vec4 r = b->placement.pixels(screen);
            out.push_back({o->name(), {std::abs(r.z), std::abs(r.w)}});
        }
        // The wheel brings its own touch rectangle, already in pixels, so no camera is involved.
        if (const auto* wheel = o->getComponent<SteeringWheel>())
            out.push_back({o->name(), {wheel->steeringRect.width, wheel->steeringRect.height}});
    }
    return out;
}

// One scene to measure, with touch choosing whether it loads under the Android platform code and
// the touch profile.
struct Screen {
    const char* scene;
    bool touch;
    const char* dialog = nullptr; // a dialog of the screen that is hidden until asked for, opened to measure
};

// Each scene gets a fresh runtime for each window size, so no store value or opened dialog carries
// over to the next measurement.
TEST(TouchTargets, EveryControlAndDialogButtonIsAtLeast48Dp) {
    const Screen screens[] = {
        {"Main Menu", false},       {"Mode Selection", false},          {"Truck Selection", false, "Free Cash Dialog"},
        {"Level Selection", false}, {"Level1", true, "Hud/Pause Menu"}, {"Level7", true},
        {"Game Over", false}};
    for (glm::vec2 size : {glm::vec2(800, 480), glm::vec2(1280, 720), glm::vec2(2400, 1080)}) {
        float smallest = 1e9f;
        std::string which;
        for (const Screen& s : screens) {
            auto rt = testing_support::makeTestRuntime();
            auto& device = rt->service<eng::Device>();
            // Window, platform and input profile are set before the load, so the scene starts up
            // under them.
            device.setWindowPixels(size);
            if (s.touch) {
                device.setPlatformCode(eng::platform::Android);
                rt->service<eng::Input>().setProfile(eng::InputProfile::Touch);
            }
            // The results scene reads this ending to choose its panel.
            rt->service<eng::Store>().set(key::GameOver, "LevelComplete");
            ASSERT_TRUE(rt->loadNow(s.scene)) << s.scene;
            testing_support::runFrames(*rt, 3);
            // Opened after the start-up frames and measured without another frame, so the dialog
            // is taken exactly as it was laid out.
            if (s.dialog) rt->findAny(s.dialog)->setActive(true);
            const float density = device.pixelsPerDp();
            for (const Target& t : targets(*rt)) {
                // The shorter side decides: 96 x 200 pixels at density 2 gives 48 dp, which just
                // passes.
                const float dp = std::min(t.pixels.x, t.pixels.y) / density;
                EXPECT_GE(dp, kMinDp) << s.scene << " / " << t.name << " at " << size.x << "x" << size.y;
                if (dp < smallest) smallest = dp, which = std::string(s.scene) + " / " + t.name;
            }
        }
        // The platform's own dialogs: their buttons.
        const float density = [&] {
            eng::Device probe(*testing_support::makeTestRuntime());
            probe.setWindowPixels(size);
            return probe.pixelsPerDp();
        }();
        // These dialogs are not scene objects, so targets() cannot find them; their rectangles are
        // computed from the window size without opening one.
        for (auto kind : {eng::DesktopSdk::DialogKind::Quit, eng::DesktopSdk::DialogKind::Privacy})
            for (int i = 0; i < eng::DesktopSdk::dialogButtonCount({kind, 0}); ++i) {
                const auto r = eng::DesktopSdk::dialogButtonRect({kind, 0}, i, size);
                EXPECT_GE(std::min(r.w, r.h) / density, kMinDp) << "platform dialog button " << i;
            }
        // Printed for information only; the expectations above decide the result.
        std::printf("%4.0f x %4.0f (%.1f px/dp): smallest %.0f dp, %s\n", size.x, size.y, density, smallest,
                    which.c_str());
    }
}

TEST(TouchTargets, DensityFollowsTheScreenOrThePage) {
    struct Case {
        glm::vec2 window;
        float density;
    };
    auto rt = testing_support::makeTestRuntime();
    auto& device = rt->service<eng::Device>();
    // The expected densities equal the shorter side divided by 360, but at least 1: 480 gives 4/3,
    // 720 gives 2 in either orientation, and 240 would give 0.67 and is held at 1.
    for (const Case& c : {Case{{800, 480}, 4.f / 3.f}, Case{{1280, 720}, 2.f}, Case{{2400, 1080}, 3.f},
                          Case{{720, 1280}, 2.f}, Case{{320, 240}, 1.f}}) {
        device.setWindowPixels(c.window);
        EXPECT_FLOAT_EQ(device.pixelsPerDp(), c.density) << c.window.x << "x" << c.window.y;
    }
    // A density set outright replaces the derived one, which was 1 for the last window.
    device.setPixelsPerDp(2.625f);
    EXPECT_FLOAT_EQ(device.pixelsPerDp(), 2.625f) << "a page's device pixel ratio";
}

} // namespace
