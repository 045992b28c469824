/*
 * Start collects the targets, update aims at the one under the index, and a trigger contact with a
 * tagged object advances the index. The new target is picked up by the next update.
 */
#include "level/ArrowScript.h"

#include "platform/core/Log.h"
#include "platform/core/TypeBuilder.h"
#include "platform/physics/Collider.h"

#include <string>

void ArrowScript::start() {
    // The list is always kTargets long, with null for missing children, so the index stays valid.
    // Update relies on start having run.
    waypoints.assign(kTargets, eng::ObjectRef());
    for (int i = 0; i < kTargets; ++i) {
        log().info(" Object Num = " + std::to_string(i));
        eng::Transform* child = targetObjects ? targetObjects->transform().child(size_t(i)) : nullptr;
        waypoints[size_t(i)].reset(child ? &child->object() : nullptr);
    }
    WPindexPointer = 0;
}

void ArrowScript::update() {
    waypoint = waypoints[size_t(WPindexPointer)];
    // A null slot leaves the direction as it was.
    if (waypoint) transform().lookAt(waypoint->transform().position());
}

void ArrowScript::onTriggerEnter(eng::Collider& other) {
    if (!other.object().compareTag("Target")) return;
    other.object().setActive(false);
    // After index 9 comes 0.
    WPindexPointer = (WPindexPointer + 1) % kTargets;
}

void ArrowScript::describe(eng::TypeBuilder<ArrowScript>& t) {
    t.field("targetObjects", &ArrowScript::targetObjects);
}

ENG_REGISTER_COMPONENT(ArrowScript, "ArrowScript");
