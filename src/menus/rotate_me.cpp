/*
 * Adds the store's current Rotatespeed angle to its object's x rotation on every update.
 */
#include "menus/rotate_me.h"

#include "platform/core/TypeBuilder.h"
#include "platform/store/Store.h"
#include "state/GameKeys.h"

void rotate_me::describe(eng::TypeBuilder<rotate_me>&) {}
ENG_REGISTER_COMPONENT(rotate_me, "rotate_me");

void rotate_me::update() {
    transform().rotate({store().get(key::Rotatespeed), 0.f, 0.f});
}
