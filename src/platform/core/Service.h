#pragma once

namespace eng {

class Runtime;
class SceneObject;

// An engine facility that takes part in the frame (input, physics, tweens,
// audio, rendering, the store). The runtime calls these hooks at the points
// of its frame order; a service overrides the ones it needs.
class Service {
public:
    virtual ~Service() = default;
    virtual void sampleInput(Runtime&) {}             // step 1
    virtual void fixedStep(Runtime&, float dt) {}     // step 2, after every fixedUpdate
    virtual void afterRoutines(Runtime&, float dt) {} // step 5 (tweens)
    virtual void render(Runtime&) {}                  // step 7: cameras, then screen-space UI
    virtual void present(Runtime&) {}                 // step 7: after every onScreenDraw
    virtual void endFrame(Runtime&) {}                // step 8, after a scene load
    virtual void sceneUnloading(Runtime&) {}          // before a scene's objects go
    virtual void objectDestroyed(Runtime&, SceneObject&) {}
    virtual void focusChanged(Runtime&, bool hasFocus) {}
    virtual void shutdown(Runtime&) {} // the program ends
};

} // namespace eng
