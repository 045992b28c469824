/*
 * Builds a ray from the object's transform and casts it into the physics world.
 */
#include "helicopter/HeightRay.h"

#include "platform/core/Component.h"
#include "platform/core/Runtime.h"
#include "platform/core/Transform.h"
#include "platform/physics/PhysicsWorld.h"

bool castHeightRay(const eng::Component& from, eng::Ray& ray, eng::RaycastHit& hit) {
    const eng::Transform& t = from.transform();
    ray.origin = t.position();
    ray.direction = -t.forward();
    eng::RaycastHit found;
    if (!from.runtime().service<eng::PhysicsWorld>().raycast(ray, found, eng::PhysicsWorld::kUnlimited,
                                                             eng::PhysicsWorld::kAllLayers, eng::TriggerHits::Ignore))
        return false;
    // Reached only on a hit: after a miss the caller has the new ray but still the earlier hit.
    hit = found;
    return true;
}
