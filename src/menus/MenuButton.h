#pragma once
#include "ui/SpriteButton.h"

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/render/UiButton.h"

#include <nlohmann/json.hpp>
#include <string>

namespace eng {
class Camera;
template <class T> class TypeBuilder;
} // namespace eng

// A sprite button of its own object that, on the release of the primary
// pointer over it, writes the given choice keys, calls a bound operation
// and loads a named scene, each when given:
//   {"type": "MenuButton", "scene": "Level0", "writes": {"Level": 0}, "loading": "Loading"}
//   {"type": "MenuButton", "call": {"target": "Menu", "operation": "ShowPri", "argument": "0"}}
// It joins screens that no other control links and offers their operations
// to sprite buttons; "writes" may only name the keys that menus
// choose (see key::choiceNamed). The camera is the scene's main camera
// unless one is given.
class MenuButton : public eng::Behaviour {
public:
    eng::Ref<eng::Camera> camera;
    std::string scene;
    nlohmann::json writes = nlohmann::json::object();
    eng::UiBinding call;
    eng::ObjectRef loading; // shown while the scene loads, when set
    ButtonHit hit;
    eng::Ray myRay;

    void awake() override;
    void update() override;

    static void describe(eng::TypeBuilder<MenuButton>& t);

private:
    void press();
};
