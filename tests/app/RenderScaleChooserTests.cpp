/*
 * Feeds made-up frame times to the render scale chooser and checks the scale it settles on. Time
 * is judged a window of frames at a time: a slow window lowers the scale at once, while raising it
 * takes several fast windows in a row. No drawing is involved, so the results are exact.
 */
#include "app/RenderScaleChooser.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using app::RenderScaleChooser;

// Hands the chooser the same frame time again and again; calls add up, so whole windows keep the
// next call aligned to a window's start.
void run(RenderScaleChooser& c, float seconds, int frames) {
    for (int i = 0; i < frames; ++i) c.frame(seconds);
}

TEST(RenderScaleChooser, SlowFramesLowerTheScaleDownToItsFloor) {
    RenderScaleChooser c;
    // At 45 fps the area rule alone would give sqrt(45/50), about 0.95; the minimum step takes it
    // to 0.85 instead.
    run(c, 1.f / 45.f, RenderScaleChooser::kWindow);
    EXPECT_FLOAT_EQ(c.scale(), 0.85f) << "a step of at least 15 %";
    // sqrt(30/50) is about 0.775, a larger step than 15 %, so the area rule decides: 0.85 becomes
    // about 0.658.
    run(c, 1.f / 30.f, RenderScaleChooser::kWindow);
    EXPECT_NEAR(c.scale(), 0.85f * std::sqrt(30.f / 50.f), 1e-4f) << "the area that would draw at 50 fps";
    run(c, 1.f / 30.f, 20 * RenderScaleChooser::kWindow);
    EXPECT_FLOAT_EQ(c.scale(), RenderScaleChooser::kLowest);
    RenderScaleChooser slow;
    // sqrt(4/50) is about 0.28, below the floor, so the result is clamped in a single window.
    run(slow, 1.f / 4.f, RenderScaleChooser::kWindow);
    EXPECT_FLOAT_EQ(slow.scale(), RenderScaleChooser::kLowest) << "a very slow start goes to the floor at once";
}

TEST(RenderScaleChooser, FastFramesRaiseItOnlyAfterALongFastStretch) {
    RenderScaleChooser c(0.5f);
    // One window short of the count needed, so the scale must not have moved yet.
    run(c, 1.f / 60.f, (RenderScaleChooser::kFastWindowsUp - 1) * RenderScaleChooser::kWindow);
    EXPECT_FLOAT_EQ(c.scale(), 0.5f);
    run(c, 1.f / 60.f, RenderScaleChooser::kWindow);
    EXPECT_FLOAT_EQ(c.scale(), 0.55f);
    run(c, 1.f / 60.f, 100 * RenderScaleChooser::kWindow);
    EXPECT_FLOAT_EQ(c.scale(), RenderScaleChooser::kHighest);
}

TEST(RenderScaleChooser, StallsAndFramesInBetweenChangeNothing) {
    RenderScaleChooser c;
    // A few long frames in a window (a load, a page that was hidden) are not slow drawing.
    for (int w = 0; w < 10; ++w) {
        // Five frames of 2 s add ten seconds to the window, so a plain average would call it slow.
        run(c, 2.f, 5);
        run(c, 1.f / 60.f, RenderScaleChooser::kWindow - 5);
    }
    EXPECT_FLOAT_EQ(c.scale(), 1.f);
    // 52 fps: neither slow nor fast; a fast stretch must start over after it.
    RenderScaleChooser d(0.5f);
    for (int w = 0; w < 10; ++w) {
        // Each round stops one fast window short; if the 52 fps window did not reset the count,
        // the next round would raise the scale.
        run(d, 1.f / 60.f, (RenderScaleChooser::kFastWindowsUp - 1) * RenderScaleChooser::kWindow);
        run(d, 1.f / 52.f, RenderScaleChooser::kWindow);
    }
    EXPECT_FLOAT_EQ(d.scale(), 0.5f);
}

} // namespace
