#pragma once
// Which collider a Bullet hit or contact belongs to; used inside the physics folder only.
#include "platform/physics/WorldTypes.h"

namespace eng {

inline Entity* entityOf(const btCollisionObject* o) {
    if (o->getUserIndex() == int(BtKind::Entity)) return static_cast<Entity*>(o->getUserPointer());
    if (o->getUserIndex() == int(BtKind::Trigger)) return static_cast<Part*>(o->getUserPointer())->entity;
    return nullptr;
}

inline Part* triggerOf(const btCollisionObject* o) {
    return o->getUserIndex() == int(BtKind::Trigger) ? static_cast<Part*>(o->getUserPointer()) : nullptr;
}

// A compound reports the child index with part id -1; a triangle mesh inside
// it overwrites both with its own part and triangle, so such hits go to the
// compound's mesh child whose bounds hold the point.
Part* partOf(const btCollisionObject* o, int partId, int index, const btVector3& worldPoint);

} // namespace eng
