#pragma once
#include "support/TestRuntime.h"
#include "vehicles/DriveScript.h"

#include "platform/core/Runtime.h"
#include "platform/device/Device.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/store/Store.h"
#include "state/GameKeys.h"

#include <glm/vec2.hpp>
#include <string>

// A truck that only holds the fields the controls write: no physics step,
// no drive logic, so a HUD fixture needs no road.
class FixtureTruck : public DriveScript {
public:
    void start() override {}
    void update() override {}
    static void describe(eng::TypeBuilder<FixtureTruck>& t);
};

// Remembers the last scene load asked for in a frame, before the frame ends
// and the load happens (or fails for a scene the fixtures lack). Kept outside
// the probe, which goes with its scene.
class LoadRequestProbe : public eng::Behaviour {
public:
    static inline std::string requested;
    void start() override { requested.clear(); }
    void lateUpdate() override {
        if (!runtime().pendingLoad().empty()) requested = runtime().pendingLoad();
    }
    static void describe(eng::TypeBuilder<LoadRequestProbe>&) {}
};

namespace hud_test {

// The screen point (pixels, origin bottom left) where the camera of the
// named object sees the named object.
inline glm::vec2 screenOf(eng::Runtime& rt, const std::string& path, const std::string& camera = "Hud Camera") {
    eng::SceneObject* cam = rt.findAny(camera);
    eng::SceneObject* o = rt.findAny(path);
    if (!cam || !o) return {-1.f, -1.f};
    glm::vec3 p = cam->getComponent<eng::Camera>()->worldToScreenPoint(o->transform().position());
    return {p.x, p.y};
}

// Scripted fingers in the touch profile; each call queues events for the next frame.
struct Fingers {
    eng::Runtime& rt;
    eng::Input& in() { return rt.service<eng::Input>(); }
    void down(int id, glm::vec2 p) { in().feedPointerDown(id, p); }
    void move(int id, glm::vec2 p) { in().feedPointerMove(id, p); }
    void up(int id, glm::vec2 p) { in().feedPointerUp(id, p); }
    void cancel(int id, glm::vec2 p) { in().feedPointerUp(id, p, true); }
    void frame(int n = 1) { testing_support::runFrames(rt, n); }
    void tap(int id, glm::vec2 p) {
        down(id, p);
        frame();
        up(id, p);
        frame();
    }
};

// A runtime in the touch profile on a phone-sized screen, with the scene loaded.
inline std::unique_ptr<eng::Runtime> touchRuntime(const std::string& scene, int level = -1,
                                                  glm::vec2 screen = {1280.f, 720.f}) {
    auto rt = testing_support::makeTestRuntime();
    rt->service<eng::Input>().setProfile(eng::InputProfile::Touch);
    rt->service<eng::Device>().setPlatformCode(eng::platform::Android);
    rt->service<eng::Device>().setScreenSize(screen);
    if (level >= 0) rt->service<eng::Store>().set(key::Level, level);
    rt->loadNow(scene);
    return rt;
}

} // namespace hud_test
