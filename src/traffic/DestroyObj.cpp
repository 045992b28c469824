/*
 * Adds up frame times and destroys its object in the first update where the sum reaches
 * destroyAfter; a lifetime of zero ends at the first update.
 */
#include "traffic/DestroyObj.h"

#include "platform/core/Runtime.h"
#include "platform/core/TypeBuilder.h"

void DestroyObj::update() {
    timer += time().deltaTime;
    if (timer >= destroyAfter) runtime().destroy(&object());
}

void DestroyObj::describe(eng::TypeBuilder<DestroyObj>& t) {
    t.field("destroyAfter", &DestroyObj::destroyAfter);
}

ENG_REGISTER_COMPONENT(DestroyObj, "DestroyObj");
