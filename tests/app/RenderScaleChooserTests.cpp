#include "app/RenderScaleChooser.h"

#include <gtest/gtest.h>

namespace {

using app::RenderScaleChooser;

void run(RenderScaleChooser& c, float seconds, int frames) {
    for (int i = 0; i < frames; ++i) c.frame(seconds);
}

TEST(RenderScaleChooser, SlowFramesLowerTheScaleDownToItsFloor) {
    RenderScaleChooser c;
    run(c, 1.f / 30.f, RenderScaleChooser::kWindow);
    EXPECT_FLOAT_EQ(c.scale(), 0.85f);
    run(c, 1.f / 30.f, 20 * RenderScaleChooser::kWindow);
    EXPECT_FLOAT_EQ(c.scale(), RenderScaleChooser::kLowest);
}

TEST(RenderScaleChooser, FastFramesRaiseItOnlyAfterALongFastStretch) {
    RenderScaleChooser c(0.5f);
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
        run(c, 2.f, 5);
        run(c, 1.f / 60.f, RenderScaleChooser::kWindow - 5);
    }
    EXPECT_FLOAT_EQ(c.scale(), 1.f);
    // 52 fps: neither slow nor fast; a fast stretch must start over after it.
    RenderScaleChooser d(0.5f);
    for (int w = 0; w < 10; ++w) {
        run(d, 1.f / 60.f, (RenderScaleChooser::kFastWindowsUp - 1) * RenderScaleChooser::kWindow);
        run(d, 1.f / 52.f, RenderScaleChooser::kWindow);
    }
    EXPECT_FLOAT_EQ(d.scale(), 0.5f);
}

} // namespace
