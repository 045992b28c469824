/*
 * Registers the marker as "ArrowMov" and publishes its Arrow reference as a field.
 */
#include "helicopter/PickUpMarker.h"

#include "platform/core/TypeBuilder.h"

void PickUpMarker::describe(eng::TypeBuilder<PickUpMarker>& t) {
    t.field("Arrow", &PickUpMarker::Arrow);
}
ENG_REGISTER_COMPONENT(PickUpMarker, "ArrowMov");
