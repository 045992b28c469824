#include "menus/TruckSelectionScript.h"

#include "menus/ModelBrowser.h"
#include "platform/core/Runtime.h"
#include "platform/core/TypeBuilder.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/TextMesh.h"
#include "platform/store/Store.h"
#include "platform/tween/TweenSystem.h"
#include "state/GameKeys.h"

#include <string>

namespace {

const key::Int* ownershipKey(int k) {
    static const key::Int* owned[] = {&key::Truck1, &key::Truck2, &key::Truck3, &key::Truck4};
    return k >= 0 && k < 4 ? owned[k] : nullptr;
}

} // namespace

void TruckSelectionScript::describe(eng::TypeBuilder<TruckSelectionScript>& t) {
    t.field("HudCamera", &TruckSelectionScript::HudCamera)
        .field("leftButton", &TruckSelectionScript::leftButton)
        .field("rightButton", &TruckSelectionScript::rightButton)
        .field("backButton", &TruckSelectionScript::backButton)
        .field("selectButton", &TruckSelectionScript::selectButton)
        .field("totalEarningTxt", &TruckSelectionScript::totalEarningTxt)
        .field("lockedImage", &TruckSelectionScript::lockedImage)
        .field("cashDialog", &TruckSelectionScript::cashDialog)
        .field("cashDialogButton", &TruckSelectionScript::cashDialogButton)
        .field("unlockDialog", &TruckSelectionScript::unlockDialog)
        .field("unlockDialogYesButton", &TruckSelectionScript::unlockDialogYesButton)
        .field("unlockDialogNoButton", &TruckSelectionScript::unlockDialogNoButton)
        .field("List", &TruckSelectionScript::List)
        .field("Truck2Price", &TruckSelectionScript::Truck2Price)
        .field("Truck3Price", &TruckSelectionScript::Truck3Price)
        .field("Truck4Price", &TruckSelectionScript::Truck4Price)
        .field("selectedBus", &TruckSelectionScript::selectedBus);
}
ENG_REGISTER_COMPONENT(TruckSelectionScript, "TruckSelectionScript");

void TruckSelectionScript::start() {
    isLocked = false;
    setCashText(" $ " + std::to_string(store().get(key::TotalEarning)));
    store().set(key::Truck1, 1);
}

void TruckSelectionScript::update() {
    if (spriteButtonReleased(HudCamera.get(), input(), myRay, hit)) mainButtons();
    if (spriteButtonReleased(eng::Camera::main(runtime()), input(), myRay2, hit2)) dialogButtons();
    model_browser::arrows(leftButton, rightButton, selectedBus, int(List.size()) - 1);
    refreshLock();
}

void TruckSelectionScript::mainButtons() {
    if (hit.is(backButton)) runtime().requestLoad("Main Menu");
    if (hit.is(selectButton)) {
        if (isLocked) {
            openDialog();
        } else {
            store().set(key::Truck, selectedBus + 1);
            runtime().requestLoad("Level Selection");
        }
    }
    // The arrows need no bounds check: at the ends they are hidden, and hidden objects are never hit.
    if (hit.is(leftButton)) model_browser::show(List, --selectedBus);
    if (hit.is(rightButton)) model_browser::show(List, ++selectedBus);
}

void TruckSelectionScript::dialogButtons() {
    if (hit2.is(cashDialogButton)) slide(cashDialog, false);
    if (hit2.is(unlockDialogYesButton)) {
        purchase();
        setCashText(" " + std::to_string(store().get(key::TotalEarning)) + " $");
        slide(unlockDialog, false);
    }
    if (hit2.is(unlockDialogNoButton)) slide(unlockDialog, false);
}

void TruckSelectionScript::refreshLock() {
    if (lockedImage) lockedImage->setActive(false);
    isLocked = false;
    const key::Int* owned = ownershipKey(selectedBus);
    if (owned && store().get(*owned) == 0) {
        if (lockedImage) lockedImage->setActive(true);
        isLocked = true;
    }
}

int TruckSelectionScript::price(int k) const {
    switch (k) {
    case 1: return Truck2Price;
    case 2: return Truck3Price;
    case 3: return Truck4Price;
    default: return 0;
    }
}

void TruckSelectionScript::openDialog() {
    const int k = selectedBus;
    const key::Int* owned = ownershipKey(k);
    // Cash equal to the price is not enough.
    bool affordable = k >= 1 && k <= 3 && store().get(key::TotalEarning) > price(k) && store().get(*owned) == 0;
    slide(affordable ? unlockDialog : cashDialog, true);
}

void TruckSelectionScript::purchase() {
    const int k = selectedBus;
    if (k < 1 || k > 3) return;
    const key::Int& owned = *ownershipKey(k);
    eng::Store& s = store();
    if (s.get(owned) != 0 || s.get(key::TotalEarning) <= price(k)) return;
    s.set(key::TotalEarning, s.get(key::TotalEarning) - price(k));
    s.set(owned, 1);
}

void TruckSelectionScript::slide(eng::ObjectRef& dialog, bool open) {
    if (!dialog) return;
    tweens().moveTo(*dialog, {.y = open ? kDialogOpenY : kDialogClosedY},
                    {.time = 1.f, .ease = open ? eng::Ease::OutBack : eng::Ease::InBack});
}

void TruckSelectionScript::setCashText(const std::string& text) {
    if (!totalEarningTxt) return;
    if (auto* mesh = totalEarningTxt->getComponent<eng::TextMesh>()) mesh->text = text;
}
