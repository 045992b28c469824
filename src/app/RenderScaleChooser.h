#pragma once
#include <vector>

namespace app {

// Chooses the share of the screen the 3D view draws at from the measured
// frame times, where neither the player nor the command line chose one. A
// slow stretch of frames lowers it (the slower, the further); a long stretch
// on time, whose busy part leaves room for a larger view, raises it again.
// A raise that has to be taken back soon after is remembered: raises stop
// short of that scale, and trying it again waits twice as long each time, so
// that the scale settles instead of see-sawing where the frame stops fitting. The HUD is drawn at full size whatever
// the scale.
class RenderScaleChooser {
public:
    static constexpr float kLowest = 0.5f, kHighest = 1.f;
    static constexpr float kTarget = 1.f / 60.f; // the frame the scale is chosen for
    // A window whose frames come slower than kSlow lowers the scale; one that
    // comes faster than kOnTime may raise it.
    static constexpr float kSlow = 1.f / 50.f, kOnTime = 1.f / 57.f;
    // A raise must leave this share of kTarget for the busy part of the frame,
    // taking the 3D view's cost to grow with its area.
    static constexpr float kHeadroom = 0.8f;
    static constexpr float kStepUp = 1.1f, kLargestStepDown = 0.85f;
    static constexpr int kWindow = 30;              // frames a judgement is made over
    static constexpr int kFastWindowsUp = 4;        // windows with room in a row before raising
    static constexpr int kMostWindowsUp = 64;       // the longest wait to try a scale that did not hold
    static constexpr float kShortOfFailure = 0.98f; // raises stop this share of a failed scale short
    static constexpr int kProbationWindows = 8;     // a raise lowered again within these did not hold

    explicit RenderScaleChooser(float scale = kHighest) : scale_(scale) {}

    // One frame: seconds since the frame before, and the part of them the game
    // was busy (not waiting for the display or a frame cap). True when the scale changed.
    bool frame(float interval, float busy);
    float scale() const { return scale_; }
    // A scene load's long frame says nothing about drawing: the window starts over.
    void restart() {
        intervals_.clear();
        busy_.clear();
    }

private:
    void judge(float interval, float busy);

    float scale_;
    std::vector<float> intervals_, busy_;
    int fastWindows_ = 0;
    float failedAt_ = 2.f;           // the last raise that did not hold; above kHighest: none
    int windowsUp_ = kFastWindowsUp; // windows with room needed before trying failedAt_ again
    int probation_ = 0;              // windows left in which the last raise may fail
};

} // namespace app
