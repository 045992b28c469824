/*
 * Each frame looks for the truck's RoadRecovery, shows or hides the button by whether there is
 * one, and on a press that hits the button calls resetToRoad once. Touches and mouse share one ray
 * test through the HUD camera.
 */
#include "controls/RoadResetButton.h"

#include "vehicles/RoadRecovery.h"

#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeBuilder.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"

void RoadResetButton::describe(eng::TypeBuilder<RoadResetButton>& t) {
    t.field("hudCamera", &RoadResetButton::hudCamera);
}
ENG_REGISTER_COMPONENT(RoadResetButton, "RoadResetButton");

bool RoadResetButton::hitAt(glm::vec2 at) {
    // The ray result has to be tested first: a miss leaves the previous hit in hit_, which could
    // still name this button.
    return spriteButtonHit(hudCamera.get(), at, ray_, hit_) && hit_.is(&object());
}

RoadRecovery* RoadResetButton::recovery() const {
    eng::SceneObject* truck = runtime().findWithTag("Truck");
    return truck ? truck->getComponent<RoadRecovery>() : nullptr;
}

void RoadResetButton::update() {
    // Shown only where a truck can be set back (not in the helicopter levels).
    RoadRecovery* target = recovery();
    // Only the sprite is switched, so this update keeps running and can show it again.
    if (auto* sprite = object().getComponent<eng::SpriteRenderer>()) sprite->enabled = target != nullptr;
    if (!target) return;
    const eng::Input& in = input();
    bool pressed = false;
    for (const eng::Touch& t : in.touches())
        pressed = pressed || (t.phase == eng::TouchPhase::Began && hitAt(t.position));
    // The mouse, where no touch screen took over.
    if (!pressed && in.touchCount() == 0 && in.mouseButtonDown(0)) pressed = hitAt(in.mousePosition());
    if (pressed) target->resetToRoad();
}
