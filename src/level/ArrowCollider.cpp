/*
 * Start selects the first waypoint, and each trigger contact with the current one selects the
 * next. Other objects, later waypoints included, are ignored, so the order of the list is the
 * order of travel.
 */
#include "level/ArrowCollider.h"

#include "platform/core/TypeBuilder.h"
#include "platform/physics/Collider.h"

void ArrowCollider::start() {
    WPindexPointer = 0;
    // An empty list leaves waypoint null, which stops onTriggerEnter before its modulo by the
    // list's size.
    waypoint = waypoints.empty() ? eng::ObjectRef() : waypoints[0];
}

void ArrowCollider::onTriggerEnter(eng::Collider& other) {
    if (!waypoint || &other.object() != waypoint.get()) return;
    waypoint->setActive(false);
    // With three waypoints the index runs 0, 1, 2, 0.
    WPindexPointer = (WPindexPointer + 1) % int(waypoints.size());
    waypoint = waypoints[size_t(WPindexPointer)];
}

void ArrowCollider::loadTargets() {
    if (!targetObjects) return;
    // The list keeps its size; a slot without a matching child becomes null.
    for (size_t i = 0; i < waypoints.size(); ++i) {
        eng::Transform* child = targetObjects->transform().child(i);
        waypoints[i].reset(child ? &child->object() : nullptr);
    }
}

void ArrowCollider::describe(eng::TypeBuilder<ArrowCollider>& t) {
    t.field("targetObjects", &ArrowCollider::targetObjects)
        .field("waypoints", &ArrowCollider::waypoints)
        .field("waypoint", &ArrowCollider::waypoint);
    t.op("loadTargets", &ArrowCollider::loadTargets);
}

ENG_REGISTER_COMPONENT(ArrowCollider, "ArrowCollider");
