#pragma once
#include <chrono>
#include <string>

namespace app {

// What a --bench-report run writes when it ends, one "name value" line each:
// frames, fps, cpu_ms_per_frame (every thread of the process), draw_calls (per
// frame), first_frame_ms (from the start of main to the first finished frame)
// peak_rss_mib and still_frames (drawn frames whose first camera's view did not
// move since the frame before, which a steady drive should never show) and
// render_scale (the 3D view's mean scale, below 1 where it followed the frame). A
// drawn run adds trivial_pass_ms (one full-screen pass of a trivial shader at the
// 3D view's size, timed at the end of the run) and frame_trivial_passes (a frame's
// time in those passes), and, where the GL context counts samples,
// fragments_per_pixel (fragments that passed the depth test in the 3D view per
// pixel of it). The first frames are left out of the rates: they upload meshes
// and textures and merge the still geometry.
class BenchReport {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr int kWarmupFrames = 90;

    explicit BenchReport(std::string path) : path_(std::move(path)) {}

    // When main began; the first frame's time is counted from here.
    static void markProcessStart();
    // After each frame; drawCalls is what the renderer counted (0 headless), viewMoved
    // whether its first camera's view changed since the frame before, renderScale the 3D view's.
    void frameDone(int drawCalls, bool viewMoved = true, float renderScale = 1.f);
    // The renderer's count of fragments so far, after each frame.
    void fragmentsCounted(unsigned long long fragments, unsigned long long pixels);
    void setTrivialPassMs(double ms) { trivialPassMs_ = ms; }
    // Writes the report; false when the file cannot be written.
    bool write() const;

private:
    static double cpuSeconds();

    std::string path_;
    long long frames_ = 0;
    double firstFrameMs_ = 0.0;
    Clock::time_point measuredStart_{};
    double cpuStart_ = 0.0;
    double lastWall_ = 0.0, lastCpu_ = 0.0;
    long long drawCalls_ = 0;
    long long stillFrames_ = 0;
    double scaleSum_ = 0.0;
    unsigned long long fragmentsStart_ = 0, pixelsStart_ = 0, fragments_ = 0, pixels_ = 0;
    double trivialPassMs_ = 0.0;
};

} // namespace app
