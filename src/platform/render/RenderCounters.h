#pragma once
#include "platform/render/Renderer.h"

#include <chrono>

namespace eng {

// What a frame's passes count: draw calls, drawn things and the renderer's own CPU time.
struct RenderCounters {
    using Clock = std::chrono::steady_clock;
    RendererStats stats;
    double ownNs = 0;

    void addOwn(Clock::time_point since) { ownNs += double((Clock::now() - since).count()); }
};

} // namespace eng
