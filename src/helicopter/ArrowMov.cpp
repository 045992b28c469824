/*
 * Lets scene data set the marker's Arrow object.
 */
#include "helicopter/ArrowMov.h"

#include "platform/core/TypeBuilder.h"

void ArrowMov::describe(eng::TypeBuilder<ArrowMov>& t) {
    t.field("Arrow", &ArrowMov::Arrow);
}
ENG_REGISTER_COMPONENT(ArrowMov, "ArrowMov");
