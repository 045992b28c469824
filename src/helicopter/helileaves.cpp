/*
 * Registers RotorWash's behaviour and inherited fields under the name "helileaves".
 */
#include "helicopter/helileaves.h"

#include "platform/core/TypeBuilder.h"

void helileaves::describe(eng::TypeBuilder<helileaves>& t) {
    t.inherit<RotorWash>();
}
ENG_REGISTER_COMPONENT(helileaves, "helileaves");
