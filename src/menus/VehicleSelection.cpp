/*
 * Steps through a list of models with two arrows and hands the chosen one on through the store.
 * Presses are handled before the arrows are refreshed, so the arrows always match the index that
 * was just set. The stored "Level" decides which screen or level select leads to.
 */
#include "menus/VehicleSelection.h"
#include "state/LevelLoad.h"

#include "menus/ModelBrowser.h"
#include "platform/core/Runtime.h"
#include "platform/core/TypeBuilder.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/store/Store.h"
#include "state/GameKeys.h"
#include "state/Utils.h"

#include <string>

void VehicleSelection::describe(eng::TypeBuilder<VehicleSelection>& t) {
    // The member selectedTruck is registered under the name "selectedBus".
    t.field("HudCamera", &VehicleSelection::HudCamera)
        .field("leftButton", &VehicleSelection::leftButton)
        .field("rightButton", &VehicleSelection::rightButton)
        .field("backButton", &VehicleSelection::backButton)
        .field("selectButton", &VehicleSelection::selectButton)
        .field("List", &VehicleSelection::List)
        .field("selectedBus", &VehicleSelection::selectedTruck);
}
ENG_REGISTER_COMPONENT(VehicleSelection, "VehicleSelection");

void VehicleSelection::update() {
    if (spriteButtonReleased(HudCamera.get(), input(), myRay, hit)) {
        if (hit.is(backButton)) runtime().requestLoad("Mode Selection");
        if (hit.is(selectButton)) select();
        if (hit.is(leftButton)) model_browser::show(List, --selectedTruck);
        if (hit.is(rightButton)) model_browser::show(List, ++selectedTruck);
    }
    // Hiding the arrow at each end is what keeps the unchecked steps above inside the list.
    model_browser::arrows(leftButton, rightButton, selectedTruck, int(List.size()) - 1);
    if (Utils::isBackKeyPressed(input())) runtime().requestLoad("Mode Selection");
}

void VehicleSelection::select() {
    int level = store().get(key::Level);
    // Saved before either load is requested, counting from 1: index 0 is stored as 1.
    store().set(key::Truck, selectedTruck + 1);
    if (level == 0) levels::requestLevel(runtime(), level);
    else runtime().requestLoad("Level Selection");
}
