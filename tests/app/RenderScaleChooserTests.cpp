#include "app/RenderScaleChooser.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using app::RenderScaleChooser;
constexpr int kWindow = RenderScaleChooser::kWindow;

// A stretch of frames that all take the same time, of which `busy` is work.
struct Stretch {
    int windows;
    float interval, busy;
};

struct Case {
    std::string name;
    float start;
    std::vector<Stretch> frames;
    float expected;
};

float play(const Case& c) {
    RenderScaleChooser chooser(c.start);
    for (const Stretch& s : c.frames)
        for (int i = 0; i < s.windows * kWindow; ++i) chooser.frame(s.interval, s.busy);
    return chooser.scale();
}

constexpr float k60 = 1.f / 60.f, k45 = 1.f / 45.f, k30 = 1.f / 30.f;

TEST(RenderScaleChooser, FollowsTheFrameTimeAsTheTableSays) {
    const float up = RenderScaleChooser::kFastWindowsUp;
    const std::vector<Case> cases = {
        {"a slow window lowers by at least 15 %", 1.f, {{1, k45, k45}}, 0.85f},
        {"a slower one by the area that would draw at 50 fps", 0.85f, {{1, k30, k30}}, 0.85f * std::sqrt(30.f / 50.f)},
        {"slow frames go down to the floor and stay", 1.f, {{40, k30, k30}}, RenderScaleChooser::kLowest},
        {"a very slow start goes to the floor at once", 1.f, {{1, 0.25f, 0.25f}}, RenderScaleChooser::kLowest},
        {"on time with little work, a raise only after a stretch", 0.5f, {{int(up) - 1, k60, 0.004f}}, 0.5f},
        {"and then by a tenth", 0.5f, {{int(up), k60, 0.004f}}, 0.55f},
        {"rising back to full size with room to spare (vsync)", 0.5f, {{100, k60, 0.004f}}, 1.f},
        {"rising back without vsync, frames short", 0.5f, {{100, 0.004f, 0.004f}}, 1.f},
        {"on time but busy all the frame: no room to raise", 0.5f, {{100, k60, k60}}, 0.5f},
        {"room now, but the larger view would not fit", 0.7f, {{100, k60, 0.012f}}, 0.7f},
        {"52 fps is neither slow nor on time", 0.6f, {{100, 1.f / 52.f, 0.004f}}, 0.6f},
        {"a fast stretch broken by a busy window starts over",
         0.5f,
         {{int(up) - 1, k60, 0.004f}, {1, k60, k60}, {int(up) - 1, k60, 0.004f}},
         0.5f},
    };
    for (const Case& c : cases) EXPECT_NEAR(play(c), c.expected, 1e-4f) << c.name;
}

TEST(RenderScaleChooser, StallsInAWindowChangeNothing) {
    RenderScaleChooser c;
    // A few long frames in a window (a load, a page that was hidden) are not slow drawing.
    for (int w = 0; w < 10; ++w) {
        for (int i = 0; i < 5; ++i) c.frame(2.f, 2.f);
        for (int i = 0; i < kWindow - 5; ++i) c.frame(k60, 0.004f);
    }
    EXPECT_FLOAT_EQ(c.scale(), 1.f);
}

// A machine where each scale above `fits` misses the frame, though its busy
// time says there is room: the scale settles at or below it, and tries the
// failing step ever more rarely.
TEST(RenderScaleChooser, ARaiseThatDoesNotHoldIsTriedEverMoreRarely) {
    constexpr float fits = 0.6f;
    RenderScaleChooser c(fits);
    int triesLate = 0, windowsAbove = 0;
    constexpr int kWindows = 400, kSettled = 100;
    for (int w = 0; w < kWindows; ++w) {
        const bool over = c.scale() > fits + 1e-4f;
        windowsAbove += over;
        const float before = c.scale();
        for (int i = 0; i < kWindow; ++i) c.frame(over ? k30 : k60, 0.006f);
        if (w >= kSettled && c.scale() > fits + 1e-4f && before <= fits + 1e-4f) ++triesLate;
    }
    // Once settled, a try waits up to kMostWindowsUp windows: five at most in 300.
    EXPECT_LE(triesLate, 5);
    EXPECT_LT(windowsAbove, kWindows / 30);
    EXPECT_GT(c.scale(), 0.5f) << "it climbs back below the failing scale";
}

} // namespace
