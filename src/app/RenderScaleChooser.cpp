#include "app/RenderScaleChooser.h"

#include <algorithm>
#include <cmath>

namespace app {

namespace {
// The median: a stall (a load, a hidden page) does not count as slow drawing.
float median(std::vector<float>& v) {
    std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(v.size() / 2), v.end());
    return v[v.size() / 2];
}
} // namespace

bool RenderScaleChooser::frame(float interval, float busy) {
    intervals_.push_back(interval);
    busy_.push_back(busy);
    if (int(intervals_.size()) < kWindow) return false;
    const float before = scale_;
    judge(median(intervals_), median(busy_));
    restart();
    return scale_ != before;
}

void RenderScaleChooser::judge(float interval, float busy) {
    const bool onProbation = probation_ > 0;
    if (onProbation) --probation_;
    if (interval > kSlow) {
        fastWindows_ = 0;
        if (onProbation) {
            failedAt_ = scale_;
            windowsUp_ = std::min(kMostWindowsUp, 2 * windowsUp_);
            probation_ = 0;
        }
        // The 3D view's cost goes with its area: a step that would bring the
        // frame to kSlow if drawing were all of it, and at least 15 %.
        scale_ = std::max(kLowest, scale_ * std::min(kLargestStepDown, std::sqrt(kSlow / interval)));
        return;
    }
    if (onProbation && probation_ == 0 && scale_ >= failedAt_) { // a scale that failed before held
        failedAt_ = 2.f;
        windowsUp_ = kFastWindowsUp;
    }
    float up = std::min(kHighest, scale_ * kStepUp);
    int wait = kFastWindowsUp;
    if (up >= failedAt_) {
        const float shortOf = failedAt_ * kShortOfFailure;
        if (shortOf > scale_) up = shortOf;
        else {
            up = failedAt_;
            wait = windowsUp_;
        }
    }
    const float busyAfter = busy * (up / scale_) * (up / scale_);
    const bool room = interval < kOnTime && busyAfter < kHeadroom * kTarget && up > scale_;
    if (!room) {
        fastWindows_ = 0;
        return;
    }
    if (++fastWindows_ < wait) return;
    fastWindows_ = 0;
    probation_ = kProbationWindows;
    scale_ = up;
}

} // namespace app
