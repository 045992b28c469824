/*
 * Sleeps to deadlines one period apart, so oversleeping does not add up.
 */
#include "app/FramePacer.h"

#include <thread>

namespace app {

FramePacer::FramePacer(int framesPerSecond) {
    if (framesPerSecond > 0)
        period_ = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / framesPerSecond));
}

void FramePacer::wait() {
    if (period_ == Clock::duration::zero()) return;
    auto now = Clock::now();
    // At 50 a second, 15 ms late keeps the old deadlines; 20 ms late starts new ones.
    if (!started_ || now >= next_ + period_) {
        started_ = true;
        next_ = now + period_;
        return;
    }
    if (now < next_) std::this_thread::sleep_until(next_);
    next_ += period_;
}

} // namespace app
