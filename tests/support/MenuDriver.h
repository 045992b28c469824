#pragma once
#include "support/TestRuntime.h"

#include "platform/core/Runtime.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/TextMesh.h"

#include <glm/vec2.hpp>
#include <string>

namespace testing_support {

// Where an object shows on the screen through a camera (the main camera when none is named).
inline glm::vec2 screenPointOf(eng::Runtime& rt, const std::string& path, const std::string& cameraPath = {}) {
    eng::SceneObject* o = rt.findAny(path);
    eng::SceneObject* camObject = cameraPath.empty() ? nullptr : rt.findAny(cameraPath);
    const eng::Camera* cam = camObject ? camObject->getComponent<eng::Camera>() : eng::Camera::main(rt);
    if (!o || !cam) return {-1.f, -1.f};
    return glm::vec2(cam->worldToScreenPoint(o->transform().position()));
}

// A click of the primary pointer: down in one frame, up in the next, then one frame more.
inline void clickAt(eng::Runtime& rt, glm::vec2 p) {
    auto& in = rt.service<eng::Input>();
    in.feedPointerDown(-1, p);
    rt.frame(1.f / 60.f);
    in.feedPointerUp(-1, p);
    rt.frame(1.f / 60.f);
}

// The text of an object's TextMesh, or "<none>".
inline std::string meshText(eng::Runtime& rt, const std::string& path) {
    eng::SceneObject* o = rt.findAny(path);
    auto* mesh = o ? o->getComponent<eng::TextMesh>() : nullptr;
    return mesh ? mesh->text : "<none>";
}

inline void click(eng::Runtime& rt, const std::string& path, const std::string& cameraPath = {}) {
    clickAt(rt, screenPointOf(rt, path, cameraPath));
}

// The last frames asked for this scene: it is loaded, or its load failed
// because this build has no such scene (later levels come with their own work).
inline bool wentTo(eng::Runtime& rt, const std::string& scene) {
    if (rt.sceneName() == scene) return true;
    // A scene this build lacks: the request was made and fell back.
    const std::string missing = "no scene '" + scene + "'";
    for (const auto& line : rt.log().recent())
        if (line.text.find(missing) != std::string::npos) return true;
    return false;
}

} // namespace testing_support
