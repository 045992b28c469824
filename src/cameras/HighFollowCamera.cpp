/*
 * Follows the truck by handing its own fields to the shared follow step after all updates. The
 * fields are reset after that step, so values loaded or set from outside shape one frame only.
 */
#include "cameras/HighFollowCamera.h"

#include "cameras/FollowStep.h"

#include "platform/core/Runtime.h"
#include "platform/core/TypeBuilder.h"

void HighFollowCamera::lateUpdate() {
    // The search by tag runs only when the held target is gone, inactive or no longer tagged.
    if (!target || !target->activeInHierarchy() || !target->compareTag("Truck"))
        target.reset(runtime().findWithTag("Truck"));
    if (!target) return;
    followStep(transform(), target->transform(), {side, height, distance, heightDamping, rotationDamping},
               time().deltaTime);
    distance = kDistance;
    height = kHeight;
    side = 0.f;
}

void HighFollowCamera::describe(eng::TypeBuilder<HighFollowCamera>& t) {
    t.field("target", &HighFollowCamera::target)
        .field("distance", &HighFollowCamera::distance)
        .field("height", &HighFollowCamera::height)
        .field("heightDamping", &HighFollowCamera::heightDamping)
        .field("rotationDamping", &HighFollowCamera::rotationDamping)
        .field("tempObj", &HighFollowCamera::tempObj)
        .field("side", &HighFollowCamera::side);
}

ENG_REGISTER_COMPONENT(HighFollowCamera, "smoothfollowTr");
