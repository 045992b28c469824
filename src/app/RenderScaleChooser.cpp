#include "app/RenderScaleChooser.h"

#include <algorithm>
#include <cmath>

namespace app {

bool RenderScaleChooser::frame(float seconds) {
    times_.push_back(seconds);
    if (int(times_.size()) < kWindow) return false;
    // The median: a stall (a load, a hidden page) does not count as slow drawing.
    std::nth_element(times_.begin(), times_.begin() + kWindow / 2, times_.end());
    const float median = times_[kWindow / 2];
    times_.clear();
    const float before = scale_;
    if (median > kSlow) {
        fastWindows_ = 0;
        // The 3D view's cost goes with its area: a step that would bring the
        // frame to kSlow if drawing were all of it, and at least 15 %.
        scale_ = std::max(kLowest, scale_ * std::min(0.85f, std::sqrt(kSlow / median)));
    } else if (median < kFast && ++fastWindows_ >= kFastWindowsUp) {
        fastWindows_ = 0;
        scale_ = std::min(kHighest, scale_ * 1.1f);
    } else if (median >= kFast) {
        fastWindows_ = 0;
    }
    return scale_ != before;
}

} // namespace app
