/*
 * Keeps a high view of the truck: it finds the target, takes one follow step, then fixes the
 * offsets for later frames.
 */
#include "cameras/smoothfollowTr.h"

#include "cameras/FollowStep.h"

#include "platform/core/Runtime.h"
#include "platform/core/TypeBuilder.h"

void smoothfollowTr::lateUpdate() {
    // The tag search runs only when the held target is gone, inactive or no longer tagged.
    if (!target || !target->activeInHierarchy() || !target->compareTag("Truck"))
        target.reset(runtime().findWithTag("Truck"));
    if (!target) return;
    followStep(transform(), target->transform(), {side, height, distance, heightDamping, rotationDamping},
               time().deltaTime);
    // Set after the step, so the first frame with a target still uses the fields' own values.
    distance = 14.f;
    height = 50.f;
    side = 0.f;
}

void smoothfollowTr::describe(eng::TypeBuilder<smoothfollowTr>& t) {
    t.field("target", &smoothfollowTr::target)
        .field("distance", &smoothfollowTr::distance)
        .field("height", &smoothfollowTr::height)
        .field("heightDamping", &smoothfollowTr::heightDamping)
        .field("rotationDamping", &smoothfollowTr::rotationDamping)
        .field("tempObj", &smoothfollowTr::tempObj)
        .field("side", &smoothfollowTr::side);
}

ENG_REGISTER_COMPONENT(smoothfollowTr, "smoothfollowTr");
