/*
 * Gathers a run's figures frame by frame and writes them out at its end. frameDone counts the
 * frames and, after the warm-up, updates the elapsed times and sums; fragmentsCounted comes after
 * it for the same frame, because it reads that count to tell whether its totals still belong to
 * the warm-up. write then divides by the measured frames only.
 */
#include "app/BenchReport.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>

namespace app {

namespace {
BenchReport::Clock::time_point processStart = BenchReport::Clock::now();

// The peak resident size from /proc, in MiB; 0 where there is none.
double peakRssMiB() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
    return 0.0;
}
} // namespace

void BenchReport::markProcessStart() {
    processStart = Clock::now();
}

double BenchReport::cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

void BenchReport::frameDone(int drawCalls, bool viewMoved, float renderScale) {
    ++frames_;
    auto now = Clock::now();
    if (frames_ == 1) firstFrameMs_ = std::chrono::duration<double, std::milli>(now - processStart).count();
    // Frame 90 only sets the starting times: of 150 frames, 60 are measured, from the end of frame
    // 90 to the end of frame 150.
    if (frames_ == kWarmupFrames) {
        measuredStart_ = now;
        cpuStart_ = cpuSeconds();
        return;
    }
    if (frames_ < kWarmupFrames) return;
    lastWall_ = std::chrono::duration<double>(now - measuredStart_).count();
    lastCpu_ = cpuSeconds() - cpuStart_;
    drawCalls_ += drawCalls;
    scaleSum_ += renderScale;
    if (!viewMoved) ++stillFrames_;
}

void BenchReport::fragmentsCounted(unsigned long long fragments, unsigned long long pixels) {
    // The counts are running totals, so the starting point moves along until frame 90 and the
    // report takes the difference.
    if (frames_ <= kWarmupFrames) fragmentsStart_ = fragments, pixelsStart_ = pixels;
    fragments_ = fragments;
    pixels_ = pixels;
}

bool BenchReport::write() const {
    std::FILE* f = std::fopen(path_.c_str(), "w");
    if (!f) return false;
    const long long measured = frames_ - kWarmupFrames;
    // A run no longer than the warm-up divides by 1, not by zero or a negative count.
    const double n = measured > 0 ? double(measured) : 1.0;
    std::fprintf(f, "frames %lld\n", frames_);
    const double fps = measured > 0 && lastWall_ > 0.0 ? n / lastWall_ : 0.0;
    std::fprintf(f, "fps %.2f\n", fps);
    std::fprintf(f, "cpu_ms_per_frame %.4f\n", lastCpu_ * 1e3 / n);
    std::fprintf(f, "draw_calls %.1f\n", double(drawCalls_) / n);
    std::fprintf(f, "first_frame_ms %.1f\n", firstFrameMs_);
    std::fprintf(f, "peak_rss_mib %.1f\n", peakRssMiB());
    std::fprintf(f, "still_frames %lld\n", stillFrames_);
    std::fprintf(f, "render_scale %.3f\n", measured > 0 ? scaleSum_ / n : 1.0);
    if (trivialPassMs_ > 0.0) {
        std::fprintf(f, "trivial_pass_ms %.4f\n", trivialPassMs_);
        // At 50 fps a frame takes 20 ms, which is 40 passes of 0.5 ms.
        std::fprintf(f, "frame_trivial_passes %.1f\n", fps > 0.0 ? 1e3 / fps / trivialPassMs_ : 0.0);
    }
    if (pixels_ > pixelsStart_)
        std::fprintf(f, "fragments_per_pixel %.3f\n",
                     double(fragments_ - fragmentsStart_) / double(pixels_ - pixelsStart_));
    return std::fclose(f) == 0;
}

} // namespace app
