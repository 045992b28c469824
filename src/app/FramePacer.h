#pragma once
#include <chrono>

namespace app {

// Holds a loop to a frame rate by sleeping out what is left of each frame's
// slot, so that a window without vsync does not keep every core busy. A late
// frame starts the next slot from now: there is no catching up in a burst.
class FramePacer {
public:
    using Clock = std::chrono::steady_clock;

    // framesPerSecond 0: no pacing.
    explicit FramePacer(int framesPerSecond);
    // Called once a frame, after it was shown.
    void wait();

private:
    Clock::duration period_{};
    Clock::time_point next_{};
    bool started_ = false;
};

} // namespace app
