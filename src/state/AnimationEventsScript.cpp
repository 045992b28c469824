/*
 * Switches the referenced progress bar object on and off. Both methods are registered by name as
 * operations in describe, so renaming one there breaks the data that calls it.
 */
#include "state/AnimationEventsScript.h"

#include "platform/core/TypeBuilder.h"

ENG_REGISTER_COMPONENT(AnimationEventsScript, "AnimationEventsScript");

void AnimationEventsScript::describe(eng::TypeBuilder<AnimationEventsScript>& t) {
    t.field("progressBar", &AnimationEventsScript::progressBar)
        .field("enabled", &AnimationEventsScript::enabled)
        .op("showProgressBar", &AnimationEventsScript::showProgressBar)
        .op("hideProgressBar", &AnimationEventsScript::hideProgressBar);
}

void AnimationEventsScript::showProgressBar() {
    // An unset progressBar makes the call do nothing.
    if (progressBar) progressBar->setActive(true);
}

void AnimationEventsScript::hideProgressBar() {
    if (progressBar) progressBar->setActive(false);
}
