#pragma once
#include "app/RenderScaleChooser.h"

#include <string>

namespace eng {
class Renderer;
class Runtime;
} // namespace eng

namespace app {

// Sets the renderer's 3D scale from the frames' measured times, as the
// chooser decides; a scene load starts the measuring over.
class AdaptiveRenderScale {
public:
    AdaptiveRenderScale(eng::Runtime& runtime, eng::Renderer& renderer);

    // After each frame: its interval and busy part, in seconds.
    void frameDone(float interval, float busy);

private:
    eng::Runtime& runtime_;
    eng::Renderer& renderer_;
    RenderScaleChooser chooser_;
    std::string scene_;
};

} // namespace app
