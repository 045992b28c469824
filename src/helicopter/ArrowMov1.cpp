/*
 * Lets scene data set the marker's Arrow2 object.
 */
#include "helicopter/ArrowMov1.h"

#include "platform/core/TypeBuilder.h"

void ArrowMov1::describe(eng::TypeBuilder<ArrowMov1>& t) {
    t.field("Arrow2", &ArrowMov1::Arrow2);
}
ENG_REGISTER_COMPONENT(ArrowMov1, "ArrowMov1");
