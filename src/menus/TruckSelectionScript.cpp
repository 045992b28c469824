/*
 * Runs the truck showroom as a per-frame loop over one index, selectedTruck, and the ownership and
 * cash values in the store. Each update handles presses first and then recomputes the arrows, the
 * lock and the cash label, so a purchase or a change of model shows in the same frame. Select
 * either stores the choice and moves on or, for a locked model, opens one of two dialogs;
 * openDialog_ remembers which, and blocks the main buttons until that dialog starts to close.
 */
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
#include "state/Utils.h"

#include <string>

namespace {

// Maps a list index to its ownership key, index 0 to Truck1. An index outside 0 to 3 gives
// nullptr, so callers must check the range or the pointer before reading through it.
const key::Int* ownershipKey(int k) {
    static const key::Int* owned[] = {&key::Truck1, &key::Truck2, &key::Truck3, &key::Truck4};
    return k >= 0 && k < 4 ? owned[k] : nullptr;
}

} // namespace

void TruckSelectionScript::describe(eng::TypeBuilder<TruckSelectionScript>& t) {
    // The last field is registered as "selectedBus" although the member is selectedTruck; the two
    // names have to stay paired as they are for stored values to reach the member.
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
        .field("selectedBus", &TruckSelectionScript::selectedTruck);
}
ENG_REGISTER_COMPONENT(TruckSelectionScript, "TruckSelectionScript");

std::string TruckSelectionScript::cashLine(int cash) {
    return " $ " + std::to_string(cash);
}

void TruckSelectionScript::start() {
    isLocked = false;
    setCashText(cashLine(store().get(key::TotalEarning)));
    // Written on every start, so refreshLock finds the first model owned even in an empty store.
    store().set(key::Truck1, 1);
}

void TruckSelectionScript::update() {
    // An open dialog is modal: the showroom under it takes no press.
    const bool pressed = spriteButtonReleased(HudCamera.get(), input(), myRay, hit);
    if (pressed && !openDialog_) mainButtons();
    // The dialogs have their own ray and hit, so this test leaves the main buttons' result
    // untouched.
    if (spriteButtonReleased(eng::Camera::main(runtime()), input(), myRay2, hit2)) dialogButtons();
    if (Utils::isBackKeyPressed(input())) back();
    model_browser::arrows(leftButton, rightButton, selectedTruck, int(List.size()) - 1);
    // Runs after the presses because they may have changed the index or bought the truck. The
    // isLocked it sets is what the select button reads on the next frame.
    refreshLock();
    // Cash may change while the screen shows (free cash paid by a video).
    setCashText(cashLine(store().get(key::TotalEarning)));
}

void TruckSelectionScript::back() {
    if (openDialog_) slide(*openDialog_, false);
    else runtime().requestLoad(Utils::backScene(runtime(), {"Mode Selection"}, "Main Menu"));
}

void TruckSelectionScript::mainButtons() {
    if (hit.is(backButton)) runtime().requestLoad(Utils::backScene(runtime(), {"Mode Selection"}, "Main Menu"));
    if (hit.is(selectButton)) {
        if (isLocked) {
            openDialog();
        } else {
            // The stored number counts from 1 while the index counts from 0: the third model,
            // index 2, is saved as 3.
            store().set(key::Truck, selectedTruck + 1);
            runtime().requestLoad("Level Selection");
        }
    }
    // The arrows need no bounds check: at the ends they are hidden, and hidden objects are never hit.
    if (hit.is(leftButton)) model_browser::show(List, --selectedTruck);
    if (hit.is(rightButton)) model_browser::show(List, ++selectedTruck);
}

void TruckSelectionScript::dialogButtons() {
    if (hit2.is(cashDialogButton)) slide(cashDialog, false);
    if (hit2.is(unlockDialogYesButton)) {
        purchase();
        setCashText(cashLine(store().get(key::TotalEarning)));
        slide(unlockDialog, false);
    }
    if (hit2.is(unlockDialogNoButton)) slide(unlockDialog, false);
}

void TruckSelectionScript::refreshLock() {
    if (lockedImage) lockedImage->setActive(false);
    isLocked = false;
    // The lock is cleared first and set again only for a model whose key reads 0, so a model
    // beyond the four keys counts as unlocked.
    const key::Int* owned = ownershipKey(selectedTruck);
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
    const int k = selectedTruck;
    const key::Int* owned = ownershipKey(k);
    // The range test comes first and short-circuits, which keeps *owned from being read through a
    // null pointer. With a price of 500, cash of 500 offers the purchase and 499 opens the cash
    // dialog.
    bool affordable = k >= 1 && k <= 3 && store().get(key::TotalEarning) >= price(k) && store().get(*owned) == 0;
    offered_ = k;
    if (affordable && unlockDialog)
        if (auto* text = unlockDialog->getComponentInChildren<eng::TextMesh>())
            text->text = "Buy this truck for $ " + std::to_string(price(k)) + "?";
    slide(affordable ? unlockDialog : cashDialog, true);
}

// Buys the truck the dialog was opened for, whatever the showroom shows now.
void TruckSelectionScript::purchase() {
    const int k = offered_;
    if (k < 1 || k > 3) return;
    const key::Int& owned = *ownershipKey(k);
    eng::Store& s = store();
    // Ownership and cash are checked again at the moment of paying, so a second Yes during the
    // closing slide charges nothing: the first one already set the key.
    if (s.get(owned) != 0 || s.get(key::TotalEarning) < price(k)) return;
    s.set(key::TotalEarning, s.get(key::TotalEarning) - price(k));
    s.set(owned, 1);
}

void TruckSelectionScript::slide(eng::ObjectRef& dialog, bool open) {
    if (!dialog) return;
    // Holds the address of the member passed in, which is why the dialogs travel by reference. It
    // is cleared as soon as closing starts, so the main buttons answer again during the one-second
    // slide; closing a dialog that isn't the current one leaves it alone.
    if (open) openDialog_ = &dialog;
    else if (openDialog_ == &dialog) openDialog_ = nullptr;
    tweens().moveTo(*dialog, {.y = open ? kDialogOpenY : kDialogClosedY},
                    {.time = 1.f, .ease = open ? eng::Ease::OutBack : eng::Ease::InBack});
}

void TruckSelectionScript::setCashText(const std::string& text) {
    if (!totalEarningTxt) return;
    if (auto* mesh = totalEarningTxt->getComponent<eng::TextMesh>()) mesh->text = text;
}
