/*
 * Stores the chosen mode as a level number and moves on to the truck selection, or goes back to
 * the main menu. update does all of it each frame: first the sprite buttons through the main
 * camera, then the back key, which works without a pointer hit.
 */
#include "menus/ModeSelectionScript.h"

#include "platform/core/Runtime.h"
#include "platform/core/TypeBuilder.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/store/Store.h"
#include "state/GameKeys.h"
#include "state/Utils.h"

void ModeSelectionScript::describe(eng::TypeBuilder<ModeSelectionScript>& t) {
    t.field("carrerButton", &ModeSelectionScript::carrerButton)
        .field("freemodeButton", &ModeSelectionScript::freemodeButton)
        .field("backButton", &ModeSelectionScript::backButton);
}
ENG_REGISTER_COMPONENT(ModeSelectionScript, "ModeSelectionScript");

void ModeSelectionScript::update() {
    if (spriteButtonReleased(eng::Camera::main(runtime()), input(), myRay, hit)) {
        if (hit.is(carrerButton)) {
            // Stored before the load is requested, so the next screen finds the mode already set.
            store().set(key::Level, 1);
            runtime().requestLoad("Truck Selection");
        }
        if (hit.is(freemodeButton)) {
            store().set(key::Level, 0);
            runtime().requestLoad("Truck Selection");
        }
        if (hit.is(backButton)) runtime().requestLoad("Main Menu");
    }
    // Pressed, not held: one press goes back one screen, never two.
    if (Utils::isBackKeyPressed(input())) runtime().requestLoad("Main Menu");
}
