/*
 * Passes each frame's times to the chooser, and sets the renderer's scale only when the chooser's
 * frame call returns true.
 */
#include "app/AdaptiveRenderScale.h"

#include "platform/core/Runtime.h"
#include "platform/render/Renderer.h"

namespace app {

AdaptiveRenderScale::AdaptiveRenderScale(eng::Runtime& runtime, eng::Renderer& renderer)
    : runtime_(runtime), renderer_(renderer), chooser_(renderer.renderScale()) {}

void AdaptiveRenderScale::frameDone(float interval, float busy) {
    // scene_ starts empty, so the first named scene restarts the chooser too.
    if (runtime_.sceneName() != scene_) {
        scene_ = runtime_.sceneName();
        chooser_.restart();
        return;
    }
    if (chooser_.frame(interval, busy)) renderer_.setRenderScale(chooser_.scale());
}

} // namespace app
