/*
 * Fronts the Bullet world for game code: settings, layer pairs, ray casts, the fixed step and
 * notices from the physics components. Component notices mostly just mark an object dirty or queue
 * a joint, and the pending work is applied later inside the shared Impl. Removals act on the
 * entity at once, since a pointer to a dying object must not stay behind. Each fixed step advances
 * the simulation, and afterRoutines then publishes draw poses from the runtime's step fraction.
 */
#include "platform/physics/PhysicsWorld.h"

#include "platform/core/Layers.h"
#include "platform/core/Runtime.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/Collider.h"
#include "platform/physics/FixedJoint.h"
#include "platform/physics/RayQuery.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/WorldImpl.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {
// An unlimited ray still needs an end; levels are far smaller than this.
constexpr float kFarAway = 10000.f;
} // namespace

PhysicsWorld::PhysicsWorld(Runtime& runtime) : runtime_(runtime), impl_(std::make_unique<Impl>(*this)) {}

PhysicsWorld::~PhysicsWorld() = default;

glm::vec3 PhysicsWorld::gravity() const {
    return impl_->gravity;
}

// Wakes the dynamic bodies in the world, because Bullet does not integrate a sleeping body and it
// would ignore the new gravity until something touched it.
void PhysicsWorld::setGravity(const glm::vec3& g) {
    impl_->gravity = g;
    for (auto& e : impl_->entities)
        if (e->dynamic() && e->inWorld) e->rb->activate(true);
}

bool PhysicsWorld::layersMeet(int a, int b) const {
    if (a < 0 || a >= 32 || b < 0 || b >= 32) return false;
    return impl_->meets(a, b);
}

void PhysicsWorld::setLayersMeet(int a, int b, bool meet) {
    // An unchanged pair returns early, which spares the refiltering of everything below.
    if (a < 0 || a >= 32 || b < 0 || b >= 32 || layersMeet(a, b) == meet) return;
    auto& m = impl_->meet;
    if (meet) {
        // The table is kept symmetric, so either layer's row gives the same answer: for layers 3
        // and 5, row 3 gains bit 5 and row 5 gains bit 3.
        m[a] |= 1u << b;
        m[b] |= 1u << a;
    } else {
        m[a] &= ~(1u << b);
        m[b] &= ~(1u << a);
    }
    impl_->refilterAll();
}

uint32_t PhysicsWorld::layersMetBy(int layer) const {
    return layer >= 0 && layer < 32 ? impl_->meet[layer] : 0;
}

bool PhysicsWorld::raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance,
                           uint32_t layerMask, TriggerHits triggers) {
    // Cleared before any test, so a miss leaves no data from an earlier cast.
    hit = RaycastHit{};
    float len = glm::length(direction);
    // Written as negated comparisons so that NaN fails too; a zero or infinite direction could not
    // be normalised.
    if (!(len > 1e-9f) || !(maxDistance > 0.f) || !std::isfinite(len)) return false;
    glm::vec3 dir = direction / len;
    // The default distance is infinity, which would give an infinite end point, so the ray is cut
    // at kFarAway.
    float reach = std::min(maxDistance, kFarAway);
    impl_->syncForQuery();
    RayRequest req;
    req.from = bt::vec(origin);
    req.to = bt::vec(origin + dir * reach);
    // IgnoreRaycast is taken out even when the caller's mask names it.
    req.layers = layerMask & ~(1u << layers::IgnoreRaycast);
    req.hitTriggers = triggers == TriggerHits::Default ? raysHitTriggers_ : triggers == TriggerHits::Hit;
    req.gameRay = true;
    RayResult r;
    if (!castRay(impl_->world, req, r)) return false;
    Collider* c = r.part->collider;
    hit.collider.reset(c);
    hit.object.reset(&c->object());
    hit.rigidBody.reset(r.part->entity->body);
    hit.point = bt::vec(r.point);
    hit.normal = bt::vec(r.normal);
    // The fraction runs over the shortened ray: with maxDistance 50 and fraction 0.2 the hit is 10
    // m away.
    hit.distance = r.fraction * reach;
    return true;
}

bool PhysicsWorld::raycast(const Ray& ray, RaycastHit& hit, float maxDistance, uint32_t layerMask,
                           TriggerHits triggers) {
    return raycast(ray.origin, ray.direction, hit, maxDistance, layerMask, triggers);
}

bool PhysicsWorld::raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance) {
    RaycastHit hit;
    return raycast(origin, direction, hit, maxDistance);
}

void PhysicsWorld::fixedStep(Runtime&, float dt) {
    // Zero, negative and NaN steps are neither simulated nor counted.
    if (!(dt > 0.f)) return;
    impl_->step(dt);
    ++steps_;
}

void PhysicsWorld::afterRoutines(Runtime& rt, float) {
    impl_->publishDrawPoses(rt.drawPoses(), rt.fixedStepFraction());
}

void PhysicsWorld::objectDestroyed(Runtime&, SceneObject& object) {
    auto& d = impl_->dirty;
    // The dirty list holds raw pointers, so the object has to leave it before its memory goes.
    d.erase(std::remove(d.begin(), d.end(), &object), d.end());
    auto it = impl_->byObject.find(&object);
    if (it != impl_->byObject.end()) impl_->deleteEntity(it->second);
}

void PhysicsWorld::bodyChanged(RigidBody& body) {
    impl_->markDirty(&body.object());
}

void PhysicsWorld::bodyRemoved(RigidBody& body) {
    auto* e = static_cast<Entity*>(body.physicsHandle().entry);
    // No entity has been built yet, so there is nothing to take apart.
    if (!e) {
        impl_->markDirty(&body.object());
        return;
    }
    // Copied out first, since the entity's part list is not usable after deleteEntity.
    std::vector<Collider*> colliders;
    for (auto& p : e->parts) colliders.push_back(p->collider);
    impl_->deleteEntity(e);
    // Its colliders now belong to a body further up, or stand alone.
    for (Collider* c : colliders)
        if (c->physicsHandle().registered) impl_->markDirty(impl_->keyOf(*c));
}

// Marks two objects: the one the collider belongs to now and the one whose entity still holds its
// part. They differ when ownership has moved, and both need rebuilding.
void PhysicsWorld::colliderChanged(Collider& collider) {
    impl_->markDirty(impl_->keyOf(collider));
    if (auto* p = static_cast<Part*>(collider.physicsHandle().entry)) impl_->markDirty(p->entity->object);
}

void PhysicsWorld::colliderRemoved(Collider& collider) {
    impl_->detach(collider);
}

void PhysicsWorld::jointChanged(FixedJoint& joint) {
    impl_->dropJoint(joint);
    impl_->pendingJoints.push_back(&joint);
    impl_->structureDirty = true;
}

void PhysicsWorld::jointRemoved(FixedJoint& joint) {
    impl_->dropJoint(joint);
}

// False as well for a joint with no constraint yet; Bullet disables a constraint when its breaking
// impulse is exceeded.
bool PhysicsWorld::jointHolds(const FixedJoint& joint) const {
    auto* entry = static_cast<const JointEntry*>(joint.physicsHandle().entry);
    return entry && entry->constraint->isEnabled();
}

void PhysicsWorld::sync() {
    impl_->sync();
}

bool PhysicsWorld::movedWithoutBody(const Collider& collider) const {
    auto* p = static_cast<const Part*>(collider.physicsHandle().entry);
    return p && !p->entity->body && p->entity->scriptMoved;
}

} // namespace eng
