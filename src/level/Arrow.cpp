/*
 * Looks up the ArrowCollider once at start, then reads its waypoint afresh each frame, so the
 * pointer follows when the collider moves on. Without a target it keeps its last direction.
 */
#include "level/Arrow.h"

#include "level/ArrowCollider.h"

#include "platform/core/TypeBuilder.h"

void Arrow::start() {
    arrowColliderScript.reset(arrowCollider ? arrowCollider->getComponent<ArrowCollider>() : nullptr);
}

void Arrow::update() {
    if (!arrowColliderScript || !arrowColliderScript->waypoint) return;
    transform().lookAt(arrowColliderScript->waypoint->transform().position());
}

void Arrow::describe(eng::TypeBuilder<Arrow>& t) {
    t.field("arrowCollider", &Arrow::arrowCollider);
}

ENG_REGISTER_COMPONENT(Arrow, "Arrow");
