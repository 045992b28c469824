/*
 * Adds up frame time and destroys its own object in the first update in which the total reaches
 * the lifetime.
 */
#include "traffic/TimedRemoval.h"

#include "platform/core/Runtime.h"
#include "platform/core/TypeBuilder.h"

void TimedRemoval::update() {
    timer += time().deltaTime;
    if (timer >= destroyAfter) runtime().destroy(&object());
}

void TimedRemoval::describe(eng::TypeBuilder<TimedRemoval>& t) {
    t.field("destroyAfter", &TimedRemoval::destroyAfter);
}

ENG_REGISTER_COMPONENT(TimedRemoval, "DestroyObj");
