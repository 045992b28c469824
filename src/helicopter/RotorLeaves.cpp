/*
 * Makes the unchanged rotor wash available under the name "helileaves".
 */
#include "helicopter/RotorLeaves.h"

#include "platform/core/TypeBuilder.h"

void RotorLeaves::describe(eng::TypeBuilder<RotorLeaves>& t) {
    t.inherit<RotorWash>();
}
ENG_REGISTER_COMPONENT(RotorLeaves, "helileaves");
