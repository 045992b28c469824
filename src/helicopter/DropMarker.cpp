/*
 * Describes the drop marker's arrow as a settable field.
 */
#include "helicopter/DropMarker.h"

#include "platform/core/TypeBuilder.h"

void DropMarker::describe(eng::TypeBuilder<DropMarker>& t) {
    t.field("Arrow2", &DropMarker::Arrow2);
}
ENG_REGISTER_COMPONENT(DropMarker, "ArrowMov1");
