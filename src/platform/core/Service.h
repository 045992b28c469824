#pragma once
#include <memory>

namespace eng {

class Runtime;
class SceneObject;

// Where a service runs among the others in every hook, lowest rank first.
// Services of one phase must not depend on each other's order; between
// phases the order holds whichever service was made first.
enum class ServicePhase : int {
    Input = 0,      // reads the devices, before anything else looks at them
    Native = 1,     // the native side: sees this frame's input; draws its overlay before the display presents
    Simulation = 2, // physics and tweens
    Output = 3,     // sound, saved data, the device, the screen-draw list
    Display = 4,    // the renderer: draws, and presents last
};

// An engine facility that takes part in the frame (input, physics, tweens,
// audio, rendering, the store). The runtime calls these hooks at the points
// of its frame order, in the order of the services' phases; a service
// overrides the hooks it needs.
class Service {
public:
    virtual ~Service() = default;
    virtual ServicePhase phase() const = 0;
    virtual void sampleInput(Runtime&) {}             // step 1
    virtual void controls(Runtime&) {}                // step 1b, after the input and messages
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

// Makes the service of a type on its first request.
using ServiceFactory = std::unique_ptr<Service> (*)(Runtime&);
template <class S> std::unique_ptr<Service> makeService(Runtime& runtime) {
    return std::make_unique<S>(runtime);
}

} // namespace eng
