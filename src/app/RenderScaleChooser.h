#pragma once
#include <vector>

namespace app {

// Chooses the share of the screen the 3D view draws at from the measured
// frame times, where neither the player nor the command line chose one: a
// slow stretch of frames lowers it (the slower, the further), a long fast one
// raises it again,
// so that a phone's dense screen does not cost the frame rate. The HUD is
// drawn at full size whatever the scale.
class RenderScaleChooser {
public:
    static constexpr float kLowest = 0.5f, kHighest = 1.f;
    // Frames slower than this lower the scale; faster ones than kFast raise it.
    static constexpr float kSlow = 1.f / 50.f, kFast = 1.f / 57.f;
    static constexpr int kWindow = 30;       // frames a judgement is made over
    static constexpr int kFastWindowsUp = 4; // fast windows in a row before raising

    explicit RenderScaleChooser(float scale = kHighest) : scale_(scale) {}

    // One frame's time in seconds; true when the scale changed.
    bool frame(float seconds);
    float scale() const { return scale_; }
    // A scene load's long frame says nothing about drawing: the window starts over.
    void restart() { times_.clear(); }

private:
    float scale_;
    std::vector<float> times_;
    int fastWindows_ = 0;
};

} // namespace app
