/*
 * Drives its object forward until it enters the target's collider, then clears flag, which ends
 * the motion, and sets the store key that ObjectRotation reads.
 */
#include "menus/TruckMainMenu.h"

#include "platform/core/Runtime.h"
#include "platform/core/Time.h"
#include "platform/core/TypeBuilder.h"
#include "platform/physics/Collider.h"
#include "platform/store/Store.h"
#include "state/GameKeys.h"

void TruckMainMenu::describe(eng::TypeBuilder<TruckMainMenu>& t) {
    t.field("target", &TruckMainMenu::target).field("flag", &TruckMainMenu::flag);
}
ENG_REGISTER_COMPONENT(TruckMainMenu, "TruckMainMenu");

void TruckMainMenu::update() {
    if (!flag) return;
    eng::Transform& t = transform();
    // Moves first, then turns, so a new heading counts from the next frame; a 0.02 s frame moves
    // 0.2 units.
    t.setPosition(t.position() + t.forward() * (kSpeed * time().deltaTime));
    if (target) t.lookAt(target->transform().position());
}

void TruckMainMenu::onTriggerEnter(eng::Collider& other) {
    if (!target || &other.object() != target.get()) return;
    store().set(key::pausetouch, 1);
    flag = false;
}
