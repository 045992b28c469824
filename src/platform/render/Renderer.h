#pragma once
#include "platform/core/Service.h"
#include "platform/render/Image.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eng {

struct RendererStats {
    int drawCalls = 0;
    int meshes = 0;               // mesh renderers drawn (summed over cameras)
    int sprites = 0;              // sprites and world texts drawn
    double cpuMilliseconds = 0.0; // CPU time of render + present, GL calls included, waits and swap excluded
    double ownMilliseconds = 0.0; // of that, the renderer's own code: gathering, culling, sorting, batching
    bool viewMoved = true;        // the first camera's view differs from the frame before's
};

// Fragments that passed the depth test in the 3D view and the pixels it covered, summed over
// the frames counted so far.
struct FragmentCount {
    uint64_t fragments = 0;
    uint64_t pixels = 0;
};

// Draws the runtime's scene with OpenGL: at the render step every enabled
// camera by depth (shadowed, lit meshes; sprites and world text), then the
// screen-space UI; at the present step the immediate-mode commands of
// ScreenDraw, then the frame is shown. Needs a current GL 3.3 context for its
// whole life; headless runs simply do not add it.
class Renderer : public Service {
public:
    // swap shows the finished frame (the window's buffer swap); may be empty.
    Renderer(Runtime& runtime, std::function<void()> swap);
    ~Renderer() override;
    ServicePhase phase() const override { return ServicePhase::Display; }

    void render(Runtime&) override;
    void present(Runtime&) override;
    void sceneUnloading(Runtime&) override;
    // Frees every GL object while the context still exists; draws nothing after.
    void shutdown(Runtime&) override;

    // Keeps a copy of every presented frame for readPixels (tests).
    void keepFrames(bool on) { keepFrames_ = on; }
    // The last presented frame as RGBA rows, top row first; needs keepFrames.
    bool readPixels(std::vector<uint8_t>& rgba, int& width, int& height) const;
    // Writes the next presented frame to a PNG (the screenshot key).
    void requestScreenshot(const std::string& pngPath) { pendingShot_ = pngPath; }

    // Off: frames are simulated but not drawn (a screenshot run going on to
    // its last frames).
    void setDrawing(bool on) { drawing_ = on; }

    // The frame-time overlay (F3).
    void setOverlay(bool on) { overlay_ = on; }
    bool overlay() const { return overlay_; }

    const RendererStats& stats() const { return stats_; }

    // Counting the fragments the 3D view shades costs a little; only where the context can
    // (not on GLES or WebGL).
    void countFragments(bool on);
    FragmentCount fragmentCount() const;
    // Milliseconds of one full-screen pass of a trivial shader at the 3D view's size: the
    // yardstick that a frame's cost is stated in. Waits for the GPU; draws over the back buffer.
    double measureTrivialPass();

    // The share of the screen's width and height the 3D cameras draw at, 0.25 to 1;
    // the screen's UI and the cameras after the first orthographic one stay at full size.
    void setRenderScale(float scale);
    float renderScale() const { return renderScale_; }
    // Texels along a side of the sun's shadow map, 256 to 4096 (1024 unless set).
    void setShadowMapSize(int size);

    struct Impl;

private:
    Runtime& runtime_;
    std::function<void()> swap_;
    std::unique_ptr<Impl> impl_;
    RendererStats stats_;
    std::string pendingShot_;
    bool overlay_ = false;
    bool drawing_ = true;
    float renderScale_ = 1.f;
    bool keepFrames_ = false;
    Image lastFrame_;
};

} // namespace eng
