/*
 * Turns a released press on its own object into a fixed sequence set by scene data. awake checks
 * the writes once and reports what cannot be used; update watches the pointer each frame and hands
 * a hit to press. press stores the values, sends the bound message, shows the loading object and
 * asks for the scene, in that order.
 */
#include "menus/MenuButton.h"
#include "state/LevelLoad.h"

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/TypeBuilder.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderFields.h"
#include "platform/store/Store.h"
#include "state/KeyNames.h"

void MenuButton::describe(eng::TypeBuilder<MenuButton>& t) {
    t.field("camera", &MenuButton::camera)
        .field("scene", &MenuButton::scene)
        .field("writes", &MenuButton::writes)
        .field("call", &MenuButton::call)
        .field("loading", &MenuButton::loading);
}
ENG_REGISTER_COMPONENT(MenuButton, "MenuButton");

void MenuButton::awake() {
    // A bad entry is a scene fault: said once here, skipped when pressed.
    if (!writes.is_object()) {
        log().warning("MenuButton '" + object().name() + "': writes must be an object of key names and integers");
        // An empty object lets press loop over the entries without checking the type again.
        writes = nlohmann::json::object();
        return;
    }
    for (auto& [name, value] : writes.items())
        if (!key::choiceNamed(name) || !value.is_number_integer())
            log().warning("MenuButton '" + object().name() + "': cannot write '" + name + "'");
}

void MenuButton::update() {
    const eng::Camera* cam = camera ? camera.get() : eng::Camera::main(runtime());
    if (spriteButtonReleased(cam, input(), myRay, hit) && hit.is(&object())) press();
}

void MenuButton::press() {
    // The values are stored first, so the called operation and the loaded scene can already read
    // them.
    for (auto& [name, value] : writes.items()) {
        const key::Int* k = key::choiceNamed(name);
        if (k && value.is_number_integer()) store().set(*k, value.get<int32_t>());
    }
    if (!call.empty()) {
        // An empty target name means this button's own object receives the message.
        eng::SceneObject* target = call.target.empty() ? &object() : runtime().find(call.target);
        if (!target || !target->sendMessage(call.operation, call.argument))
            log().warning("MenuButton '" + object().name() + "': nothing takes '" + call.operation + "'");
    }
    if (loading) loading->setActive(true);
    if (!scene.empty()) runtime().requestLoad(scene, levels::kFallbackScene);
}
