/*
 * Registers RotorWash's behaviour and inherited fields under the name "heliSmoke".
 */
#include "helicopter/heliSmoke.h"

#include "platform/core/TypeBuilder.h"

void heliSmoke::describe(eng::TypeBuilder<heliSmoke>& t) {
    t.inherit<RotorWash>();
}
ENG_REGISTER_COMPONENT(heliSmoke, "heliSmoke");
