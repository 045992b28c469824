/*
 * Mirrors scene objects with colliders or bodies as Bullet objects and carries poses both ways
 * around each step. Changes arrive as dirty keys; processDirty turns each key into an Entity
 * holding one btRigidBody, its solid parts in that body's shape and its triggers as separate
 * collision objects, and then makes pending joints. A step runs sync, which pushes moved
 * transforms in, then Bullet, which calls preTick for forces and wheels, then readBack and finally
 * the contact events. An Entity's pos and rot hold the last pose agreed by both sides, and
 * comparing against them is how either side's movement is noticed. Bullet's body origin is the
 * centre of mass, so comShift stands between object poses and body poses throughout.
 */
#include "platform/physics/WorldImpl.h"

#include "platform/core/Layers.h"
#include "platform/core/Runtime.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/Collider.h"
#include "platform/physics/FixedJoint.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PartLookup.h"
#include "platform/physics/PhysicsWheel.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/WheelSolver.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <glm/ext/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

namespace eng {

// False for an entity without a RigidBody as well, so "not dynamic" covers plain colliders and
// kinematic bodies alike.
bool Entity::dynamic() const {
    return body && !body->isKinematic();
}

namespace {

// Bullet by default multiplies the friction of the two bodies in contact, so two of these meet at
// 0.6 · 0.6 = 0.36.
constexpr float kFriction = 0.6f;

// Pairs exist only where something can happen: layers that meet, and a body
// on either side. Two bodies that scripts move only report their collision
// (the helicopter into an obstacle); Bullet gives such pairs no response.
struct PairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        // An installed filter callback replaces Bullet's own group and mask test, so the test is
        // made here, and in both directions.
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
            !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
            return false;
        auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
        auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
        Entity* e0 = entityOf(o0);
        Entity* e1 = entityOf(o1);
        // A trigger resolves to the entity that owns it, so the identity test also keeps a trigger
        // from pairing with the solid parts of its own object.
        if (!e0 || !e1 || e0 == e1) return false;
        return e0->body || e1->body;
    }
};

void preTickThunk(btDynamicsWorld* w, btScalar dt) {
    // The user info is the Impl pointer passed to setInternalTickCallback in the constructor; any
    // other value there would break this cast.
    static_cast<PhysicsWorld::Impl*>(w->getWorldUserInfo())->preTick(dt);
}

bool near(const glm::vec3& a, const glm::vec3& b) {
    glm::vec3 d = glm::abs(a - b);
    return d.x < 1e-5f && d.y < 1e-5f && d.z < 1e-5f;
}

// Component by component, as q and -q are the same turn: a test on their dot product
// would need a margin under a float's precision near 1.
bool near(const glm::quat& a, const glm::quat& b) {
    // A small turn by an angle changes the components by about half that angle, so the limit lets
    // through roughly 2e-6 rad.
    auto close = [](const glm::vec4& d) { return glm::all(glm::lessThan(glm::abs(d), glm::vec4(1e-6f))); };
    glm::vec4 va(a.x, a.y, a.z, a.w), vb(b.x, b.y, b.z, b.w);
    return close(va - vb) || close(va + vb);
}

// Bounds of the solid parts other than wheels, in the entity object's frame.
bool solidBounds(const Entity& e, btVector3& lo, btVector3& hi) {
    // When no part counts, lo and hi stay unwritten and the result is false, so callers must bring
    // their own fallback.
    bool any = false;
    for (Part* p : e.solids) {
        if (p->wheel || !p->shape) continue;
        btVector3 a, b;
        p->shape->getAabb(p->local, a, b);
        if (!any) {
            lo = a;
            hi = b;
        } else {
            lo.setMin(a);
            hi.setMax(b);
        }
        any = true;
    }
    return any;
}

// Inertia of a solid box as large as the bounds, m/12 · (sum of the two other sides squared). A 12
// kg body of 2 × 1 × 4 m gets (17, 20, 5). With no solid part but wheels, a 1 m cube stands in,
// which keeps the inertia above zero.
btVector3 boxInertia(const Entity& e, float mass) {
    btVector3 lo, hi;
    btVector3 d = solidBounds(e, lo, hi) ? hi - lo : btVector3(1, 1, 1);
    float x2 = d.x() * d.x(), y2 = d.y() * d.y(), z2 = d.z() * d.z();
    return btVector3(y2 + z2, x2 + z2, x2 + y2) * (mass / 12.f);
}

} // namespace

PhysicsWorld::Impl::Impl(PhysicsWorld& o) : owner(o), runtime(o.runtime()) {
    meet.fill(0xffffffffu);
    // Sets a layer's whole row and the matching bit in every other row, so the table stays
    // symmetric as PairFilter's two-way test expects. For layer 5 with mask 1 << 7, row 5 becomes
    // 0x80, row 7 gains bit 5 and the other rows lose it. A layer meets itself only if its own bit
    // is in the mask.
    auto only = [this](int layer, uint32_t mask) {
        for (int other = 0; other < 32; ++other) {
            bool on = (mask >> other) & 1u;
            meet[layer] = on ? meet[layer] | (1u << other) : meet[layer] & ~(1u << other);
            meet[other] = on ? meet[other] | (1u << layer) : meet[other] & ~(1u << layer);
        }
    };
    only(layers::Hud, 0);
    only(layers::Route, 1u << layers::Traffic);
    only(layers::Objective, 1u << layers::Objective);
    only(layers::Marker, 0);

    filter = std::make_unique<PairFilter>();
    // The pair cache keeps a bare pointer, so the filter is owned by this object and has to live
    // as long as the world uses it.
    world.getPairCache()->setOverlapFilterCallback(filter.get());
    world.setGravity(btVector3(0, 0, 0)); // gravity is applied per body before the wheels
    // The last argument asks for the callback before the tick: preTick must change velocities
    // before Bullet solves contacts with them.
    world.setInternalTickCallback(preTickThunk, this, true);
    // The step then refreshes bounds of active objects only. Code that moves a sleeping or static
    // object has to call updateSingleAabb itself, as pushMoved and setCenter do.
    world.setForceUpdateAllAabbs(false);
}

PhysicsWorld::Impl::~Impl() {
    // Constraints refer to the bodies, so they leave the world first, and the bodies leave it
    // before their entities are freed.
    for (auto& j : joints) world.removeConstraint(j->constraint.get());
    for (auto& e : entities) removeFromWorld(*e);
}

// ---------------------------------------------------------------- structure

void PhysicsWorld::Impl::markDirty(SceneObject* key) {
    if (!key) return;
    // Raised even when the key is already queued, because it is also what makes the next sync
    // reach processJoints.
    structureDirty = true;
    if (std::find(dirty.begin(), dirty.end(), key) == dirty.end()) dirty.push_back(key);
}

void PhysicsWorld::Impl::processDirty() {
    // Rebuilding one entity can take colliders from another; a few rounds settle it.
    for (int round = 0; round < 8 && !dirty.empty(); ++round) {
        // The list is moved out before the loop because rebuild can call markDirty, which would
        // grow the vector being walked.
        auto keys = std::move(dirty);
        dirty.clear();
        for (SceneObject* k : keys) rebuild(k);
    }
    // The round limit ends the loop even if entities keep marking each other; keys still queued by
    // then are discarded.
    dirty.clear();
    // Joints come after the rebuilds: makeJoint needs the entities of both bodies, and deleting an
    // entity may have queued joints to be made again.
    processJoints();
    structureDirty = false;
}

// The key names the entity a collider belongs to: the object of its attached body, or its own
// object when it has none. A body's colliders on child objects thus share one key.
SceneObject* PhysicsWorld::Impl::keyOf(Collider& c) const {
    RigidBody* b = c.attachedRigidBody();
    return b ? &b->object() : &c.object();
}

std::vector<Collider*> PhysicsWorld::Impl::collidersOf(SceneObject& key, RigidBody* body) const {
    std::vector<Collider*> out;
    auto take = [&](SceneObject& o) {
        for (auto* c : o.getComponents<Collider>()) {
            // Comparing the attached body keeps out colliders claimed by another one. With a null
            // body it also keeps out those that sit under some body further up.
            if (!c->physicsHandle().registered || c->attachedRigidBody() != body) continue;
            if (!body && dynamic_cast<PhysicsWheel*>(c)) continue; // a wheel needs a body
            out.push_back(c);
        }
    };
    if (!body) {
        take(key);
        return out;
    }
    // Walks parents before children, so parts come out in hierarchy order. A child that is
    // inactive or has its own RigidBody is skipped together with everything below it.
    std::function<void(SceneObject&)> walk = [&](SceneObject& o) {
        take(o);
        for (Transform* t : o.transform().children()) {
            SceneObject& child = t->object();
            if (child.destroyed() || !child.activeInHierarchy() || child.getComponent<RigidBody>()) continue;
            walk(child);
        }
    };
    walk(key);
    return out;
}

// Brings the entity of one object in line with its current components. Where possible the Entity
// and its btRigidBody are refilled, not replaced, because joints point at both and the velocity
// lives in the body.
void PhysicsWorld::Impl::rebuild(SceneObject* key) {
    if (key->destroyed()) return;
    RigidBody* body = key->getComponent<RigidBody>();
    // A body that is not enabled in the world counts as absent; its object's own colliders then
    // form an entity without a body.
    if (body && !body->physicsHandle().registered) body = nullptr;
    auto colliders = collidersOf(*key, body);
    auto it = byObject.find(key);
    Entity* e = it == byObject.end() ? nullptr : it->second;
    // An entity never changes its body: gaining, losing or swapping one means a new entity, and
    // deleteEntity settles the joints of the old one.
    if (e && e->body != body) {
        deleteEntity(e);
        e = nullptr;
    }
    if (!body && colliders.empty()) {
        if (e) deleteEntity(e);
        return;
    }
    if (!e) {
        entities.push_back(std::make_unique<Entity>());
        e = entities.back().get();
        e->object = key;
        e->body = body;
        byObject[key] = e;
        if (body) body->physicsHandle().entry = e;
    } else {
        removeFromWorld(*e);
    }
    // A collider whose entry still points into another entity is being taken over. That entity is
    // queued to be rebuilt without it, and this must happen before buildParts overwrites the
    // entry.
    for (Collider* c : colliders) {
        auto* p = static_cast<Part*>(c->physicsHandle().entry);
        if (p && p->entity != e) markDirty(p->entity->object);
    }
    // The order matters: the parts give the bounds from which buildBody takes centre and inertia,
    // buildBody sets the group and mask that addToWorld passes on, and joint frames depend on the
    // new centre.
    buildParts(*e, colliders);
    buildBody(*e);
    addToWorld(*e);
    refreshJointFrames(*e);
}

void PhysicsWorld::Impl::buildParts(Entity& e, const std::vector<Collider*>& colliders) {
    // An entry is cleared only if it still points at this part, since another entity may have
    // claimed the collider meanwhile.
    for (auto& p : e.parts)
        if (p->collider->physicsHandle().entry == p.get()) p->collider->physicsHandle().entry = nullptr;
    // Frees shapes that the body still refers to until buildBody gives it a new one, so the entity
    // must be out of the world by now.
    e.parts.clear();
    e.solids.clear();
    e.wheels.clear();
    e.hasChildObjects = e.hasMeshes = e.hasTriggers = false;

    Transform& et = e.object->transform();
    e.pos = et.position();
    e.rot = et.rotation();
    e.scale = et.lossyScale();
    glm::quat inv = glm::inverse(e.rot);
    for (Collider* c : colliders) {
        auto part = std::make_unique<Part>();
        Part* p = part.get();
        p->collider = c;
        p->entity = &e;
        p->layer = c->object().layer() & 31;
        p->wheel = dynamic_cast<PhysicsWheel*>(c);
        p->mesh = dynamic_cast<MeshCollider*>(c);
        p->onOtherObject = &c->object() != e.object;
        e.hasChildObjects |= p->onOtherObject;
        Transform& t = c->object().transform();
        p->scale = t.lossyScale();
        glm::quat relRot = inv * t.rotation();
        // The offset is in world metres, not divided by the entity's scale, because shapes are
        // built at full size. With the entity at x = 10, the collider's object at x = 12, scale 2
        // and centre 0.5, all unrotated, it is 2 + 0.5 · 2 = 3.
        glm::vec3 relPos = inv * (t.position() - e.pos) + relRot * (c->center() * p->scale);
        p->local = bt::pose(relPos, relRot);
        if (p->mesh) {
            e.hasMeshes = true;
            // Must precede createShape below, which builds either a hull or a triangle shape.
            p->mesh->setNeedsHull(e.dynamic());
        }
        // Given once and kept through rebuilds, so the event order does not change when an entity
        // is rebuilt. Zero means not yet numbered.
        if (!c->physicsHandle().serial) c->physicsHandle().serial = ++serials;
        c->physicsHandle().entry = p;
        // May yield null, for instance for a heightfield without a grid. The part then stays
        // listed but is neither solid nor trigger, so a mesh collider in that state is still
        // watched by checkMeshes.
        p->shape.reset(c->createShape(p->scale));
        if (p->shape) {
            // Bullet switches contact response off for a whole collision object, not for one child
            // shape, so each trigger needs its own object. A wheel stays solid even if it is
            // flagged as a trigger.
            if (c->isTrigger() && !p->wheel) {
                p->trigger = std::make_unique<btCollisionObject>();
                p->trigger->setCollisionShape(p->shape.get());
                p->trigger->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE);
                p->trigger->setUserIndex(int(BtKind::Trigger));
                p->trigger->setUserPointer(p);
                p->trigger->forceActivationState(DISABLE_DEACTIVATION);
                e.hasTriggers = true;
            } else {
                // The index in solids doubles as the child index in the compound, so buildBody has
                // to add the children in this same order.
                p->child = int(e.solids.size());
                e.solids.push_back(p);
            }
            if (p->wheel) e.wheels.push_back(WheelMount{p->wheel, p, p->local});
        }
        e.parts.push_back(std::move(part));
    }
}

// The wheel's collision shape hangs below its mount by the unused travel: with a suspension
// distance of 0.3 and a compression of 0.1 it sits 0.2 m down, turned by the steer angle about the
// mount's up axis.
btTransform PhysicsWorld::Impl::wheelShapeTransform(const WheelMount& m) const {
    const PhysicsWheel& w = *m.wheel;
    float drop = w.suspensionDistance() - w.state().compression;
    btQuaternion steer(btVector3(0, 1, 0), btRadians(w.steerAngle));
    return m.mount * btTransform(steer, btVector3(0, -drop, 0));
}

// Changes from the object's frame to the body's, whose origin is the centre of mass. With the
// centre at (0, -0.5, 0), a part at the object's origin becomes a child at (0, 0.5, 0).
btTransform PhysicsWorld::Impl::childTransform(const Entity& e, const Part& p) const {
    btTransform local = p.local;
    if (p.wheel)
        for (auto& m : e.wheels)
            if (m.part == &p) local = wheelShapeTransform(m);
    return e.comShift().inverse() * local;
}

void PhysicsWorld::Impl::buildBody(Entity& e) {
    if (!e.dynamic()) {
        e.com = glm::vec3(0.f); // nothing turns about it
    } else if (e.body->hasCustomCenter()) {
        e.com = e.body->requestedCenter();
    } else {
        btVector3 lo, hi;
        e.com = solidBounds(e, lo, hi) ? bt::vec((lo + hi) * 0.5f) : glm::vec3(0.f);
    }
    // A lone shape in place needs no compound around it (most static colliders).
    std::unique_ptr<btCompoundShape> compound;
    // Without a compound there is nowhere to keep an offset, so the part must sit exactly at
    // identity. Dynamic bodies are excluded because their centre may be shifted, and wheels
    // because their shapes move.
    bool lone = e.solids.size() == 1 && !e.dynamic() && e.wheels.empty() &&
                e.solids.front()->local == btTransform::getIdentity();
    if (!lone && !e.solids.empty()) {
        compound = std::make_unique<btCompoundShape>(true, int(e.solids.size()));
        for (Part* p : e.solids) compound->addChildShape(childTransform(e, *p), p->shape.get());
    }
    // The compound was just built from these values; updateWheelShapes measures later changes
    // against them.
    for (auto& m : e.wheels) {
        m.shownCompression = m.wheel->state().compression;
        m.shownSteer = m.wheel->steerAngle;
    }
    // A body with no solid part, such as one with triggers only, still needs a shape, as Bullet
    // does not add a rigid body without one.
    if (!e.empty) e.empty = std::make_unique<btEmptyShape>();
    btCollisionShape* shape = e.solids.empty() ? static_cast<btCollisionShape*>(e.empty.get())
                              : compound       ? static_cast<btCollisionShape*>(compound.get())
                                               : e.solids.front()->shape.get();
    // Made once and kept through rebuilds, since joint constraints hold references to it. The zero
    // mass is provisional; applyFlags sets the real one.
    if (!e.rb) {
        btRigidBody::btRigidBodyConstructionInfo info(0.f, nullptr, shape);
        e.rb = std::make_unique<btRigidBody>(info);
        e.rb->setUserIndex(int(BtKind::Entity));
        e.rb->setUserPointer(&e);
    }
    e.rb->setCollisionShape(shape);
    e.compound = std::move(compound); // the old compound goes only once nothing uses it
    e.rb->setFriction(kFriction);
    e.rb->setRestitution(0.f);
    // Bullet's damping stays off because preTick applies drag and angular drag by its own formula.
    e.rb->setDamping(0.f, 0.f);
    e.rb->setFlags(e.rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    e.rb->setGravity(btVector3(0, 0, 0));
    applyFlags(e);
    btTransform w = bt::pose(e.pos, e.rot) * e.comShift();
    e.rb->setWorldTransform(w);
    // Bullet derives a kinematic body's velocity from the difference between these two transforms,
    // so both are set and a rebuild is not taken for motion.
    e.rb->setInterpolationWorldTransform(w);
    e.rb->updateInertiaTensor();

    // The union over all parts: a neighbour pairs with the entity if it meets at least one part's
    // layer. With no solid parts both stay 0 and the body pairs with nothing; triggers carry their
    // own layer bits.
    e.group = e.mask = 0;
    for (Part* p : e.solids) {
        e.group |= int(1u << p->layer);
        e.mask |= int(meet[p->layer]);
    }
}

// Sets mass, kind and sleeping rule from the entity's current state. Mass is held at 1e-4 kg or
// more for dynamic bodies because Bullet reads zero as immovable.
void PhysicsWorld::Impl::applyFlags(Entity& e) {
    btRigidBody& rb = *e.rb;
    float mass = e.dynamic() ? std::max(e.body->mass(), 1e-4f) : 0.f;
    rb.setMassProps(mass, e.dynamic() ? boxInertia(e, mass) : btVector3(0, 0, 0));
    // Must follow setMassProps, which itself sets or clears the static flag according to the mass;
    // a kinematic body would otherwise remain marked static.
    int flags =
        rb.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (e.kinematic()) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    else if (!e.dynamic()) flags |= btCollisionObject::CF_STATIC_OBJECT;
    rb.setCollisionFlags(flags);
    // Kinematic bodies stay awake so that their moves are noticed, and wheeled ones because
    // preTick passes sleeping bodies by. The forced call is needed since the plain setter does not
    // leave DISABLE_DEACTIVATION.
    if (e.kinematic() || (e.dynamic() && !e.wheels.empty())) rb.forceActivationState(DISABLE_DEACTIVATION);
    else if (e.dynamic()) rb.forceActivationState(ACTIVE_TAG);
    else rb.forceActivationState(ISLAND_SLEEPING);
    rb.updateInertiaTensor();
}

void PhysicsWorld::Impl::addToWorld(Entity& e) {
    if (e.inWorld) return;
    world.addRigidBody(e.rb.get(), e.group, e.mask);
    // Triggers are placed before they are added, so that their first bounds are computed at the
    // right spot.
    placeTriggers(e);
    for (auto& p : e.parts)
        if (p->trigger) world.addCollisionObject(p->trigger.get(), int(1u << p->layer), int(meet[p->layer]));
    e.inWorld = true;
}

void PhysicsWorld::Impl::removeFromWorld(Entity& e) {
    if (!e.inWorld) return;
    // Bodies asleep on this one must notice that it went.
    for (int i = 0, n = dispatcher.getNumManifolds(); i < n; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const btCollisionObject* other = m->getBody0() == e.rb.get()   ? m->getBody1()
                                         : m->getBody1() == e.rb.get() ? m->getBody0()
                                                                       : nullptr;
        if (other && !other->isStaticOrKinematicObject()) const_cast<btCollisionObject*>(other)->activate(true);
    }
    // Comes after the loop above because removing the body also discards its contact manifolds,
    // and with them the record of what touched it.
    world.removeRigidBody(e.rb.get());
    for (auto& p : e.parts)
        if (p->trigger) world.removeCollisionObject(p->trigger.get());
    e.inWorld = false;
}

void PhysicsWorld::Impl::deleteEntity(Entity* e) {
    // Joints go first, while the body their constraints refer to still exists. The pointer e is
    // dead once the entity is erased at the end.
    dropJoints(e);
    removeFromWorld(*e);
    for (auto& p : e->parts)
        if (p->collider->physicsHandle().entry == p.get()) p->collider->physicsHandle().entry = nullptr;
    if (e->body && e->body->physicsHandle().entry == e) e->body->physicsHandle().entry = nullptr;
    byObject.erase(e->object);
    auto it = std::find_if(entities.begin(), entities.end(), [e](auto& u) { return u.get() == e; });
    if (it != entities.end()) entities.erase(it);
}

// Cuts the world's links to a collider that is leaving. Its handle must already be unregistered,
// or the rebuild below would collect it again.
void PhysicsWorld::Impl::detach(Collider& c) {
    // Wheels of any entity may be standing on this collider, and their hit holds a bare pointer
    // that would outlive it.
    for (auto& e : entities)
        for (auto& m : e->wheels)
            if (m.wheel->simulationState().hit.collider == &c) m.wheel->simulationState().hit.collider = nullptr;
    auto* p = static_cast<Part*>(c.physicsHandle().entry);
    if (!p) return;
    rebuild(p->entity->object);
    c.physicsHandle().entry = nullptr;
}

void PhysicsWorld::Impl::applyBodySettings(Entity& e, bool stop) {
    // The body's kind decides its centre, its shape's form and whether meshes need hulls.
    rebuild(e.object);
    // Without stop, velocity carries over because the rebuild reuses the btRigidBody. The entity
    // itself survives as long as its body is still the registered one on that object.
    if (!stop) return;
    e.rb->setLinearVelocity(btVector3(0, 0, 0));
    e.rb->setAngularVelocity(btVector3(0, 0, 0));
    e.rb->clearForces();
    e.rb->setInterpolationWorldTransform(e.rb->getWorldTransform());
}

void PhysicsWorld::Impl::setCenter(Entity& e, const glm::vec3& com) {
    // Setting the same centre every frame ends here at no cost. A body that is not dynamic keeps a
    // zero centre; buildBody picks up the requested one when it becomes dynamic.
    if (!e.dynamic() || near(com, e.com)) return;
    btRigidBody& rb = *e.rb;
    // Read from the body before e.com changes, as comShift depends on it; afterwards the object's
    // pose could no longer be recovered.
    btTransform objectPose = rb.getWorldTransform() * e.comShift().inverse();
    btVector3 oldCenter = rb.getCenterOfMassPosition();
    e.com = com;
    // The object stays put and only the body's origin moves. Spinning at (0, 2, 0) rad/s with the
    // centre shifted by (1, 0, 0), the linear velocity changes by the cross product, (0, 0, -2)
    // m/s.
    btTransform w = objectPose * e.comShift();
    // The body keeps its motion: the velocity at the new centre is the old one there.
    rb.setLinearVelocity(rb.getLinearVelocity() + rb.getAngularVelocity().cross(w.getOrigin() - oldCenter));
    rb.setWorldTransform(w);
    rb.setInterpolationWorldTransform(w);
    updateChildTransforms(e);
    rb.updateInertiaTensor();
    if (e.inWorld) world.updateSingleAabb(&rb);
    refreshJointFrames(e);
}

void PhysicsWorld::Impl::updateChildTransforms(Entity& e) {
    if (!e.compound) {
        if (!e.solids.empty()) rebuild(e.object); // the lone shape moved off its place
        return;
    }
    // Passing false puts off the bounds, which are then recalculated once for all children instead
    // of once per child.
    for (Part* p : e.solids) e.compound->updateChildTransform(p->child, childTransform(e, *p), false);
    e.compound->recalculateLocalAabb();
}

void PhysicsWorld::Impl::updateWheelShapes(Entity& e) {
    bool moved = false;
    for (auto& m : e.wheels) {
        float c = m.wheel->state().compression;
        // Compared with the value last given to the shape, not with the last step, so slow changes
        // add up: at 0.6 mm per step the shape follows on the fourth. The limits, 2 mm and half a
        // degree, spare the compound a recalculation in most small movements.
        if (std::abs(c - m.shownCompression) < 0.002f && std::abs(m.wheel->steerAngle - m.shownSteer) < 0.5f) continue;
        m.shownCompression = c;
        m.shownSteer = m.wheel->steerAngle;
        e.compound->updateChildTransform(m.part->child, childTransform(e, *m.part), false);
        moved = true;
    }
    if (moved) e.compound->recalculateLocalAabb();
}

void PhysicsWorld::Impl::placeTriggers(Entity& e) {
    if (!e.hasTriggers) return;
    // Uses the object's pose without comShift, because a part's local pose is in the object's
    // frame. Callers must update e.pos and e.rot first.
    btTransform base = bt::pose(e.pos, e.rot);
    for (auto& p : e.parts) {
        if (!p->trigger) continue;
        p->trigger->setWorldTransform(base * p->local);
        // Triggers stay awake: the step refreshes their bounds unless a query comes first.
        if (e.inWorld && forQuery) world.updateSingleAabb(p->trigger.get());
    }
}

// ---------------------------------------------------------------- joints

void PhysicsWorld::Impl::processJoints() {
    auto pending = std::move(pendingJoints);
    pendingJoints.clear();
    // A joint queued twice is made once, as its entry is set after the first. One that makeJoint
    // turns down is not queued again here.
    for (FixedJoint* j : pending)
        if (j->physicsHandle().registered && !j->physicsHandle().entry) makeJoint(*j);
}

// The pivot is stored in the object's frame and shifted here, since Bullet wants constraint frames
// relative to the centre of mass.
btTransform PhysicsWorld::Impl::jointFrameA(const JointEntry& j) const {
    return j.a->comShift().inverse() * j.pivot;
}

// The same pivot seen from b, through the pose a had relative to b when the joint was made. With a
// at x = 3, b at x = 1 and the pivot at 0.5 on a, this gives 2.5 on b; both mean world x = 3.5.
btTransform PhysicsWorld::Impl::jointFrameB(const JointEntry& j) const {
    return j.b->comShift().inverse() * j.relative * j.pivot;
}

void PhysicsWorld::Impl::makeJoint(FixedJoint& j) {
    RigidBody* own = j.object().getComponentInParent<RigidBody>();
    RigidBody* partner = j.connectedBody();
    if (!own || !partner || own == partner) return;
    auto* a = static_cast<Entity*>(own->physicsHandle().entry);
    auto* b = static_cast<Entity*>(partner->physicsHandle().entry);
    if (!a || !b) return;
    auto entry = std::make_unique<JointEntry>();
    entry->joint = &j;
    entry->a = a;
    entry->b = b;
    // Remembered once, so that later changes of either centre recompute the frames without
    // altering how the bodies were held.
    entry->relative = bt::pose(b->pos, b->rot).inverseTimes(bt::pose(a->pos, a->rot));
    // The pivot is the joint's own object, in the frame of the body it is on.
    const Transform& jt = j.object().transform();
    entry->pivot = bt::pose(a->pos, a->rot).inverseTimes(bt::pose(jt.position(), jt.rotation()));
    entry->constraint = std::make_unique<btFixedConstraint>(*a->rb, *b->rb, jointFrameA(*entry), jointFrameB(*entry));
    // Each angle frees its axis equally both ways, so 10 degrees allows about ±0.175 rad; zero
    // locks the axis.
    const glm::vec3 free = glm::radians(j.angularLimits());
    entry->constraint->setAngularLowerLimit(btVector3(-free.x, -free.y, -free.z));
    entry->constraint->setAngularUpperLimit(btVector3(free.x, free.y, free.z));
    // Zero or less leaves Bullet's default threshold, which in practice never breaks.
    if (j.breakImpulse() > 0.f) entry->constraint->setBreakingImpulseThreshold(j.breakImpulse());
    // The flag turns off collisions between the two joined bodies, which often overlap at the
    // joint.
    world.addConstraint(entry->constraint.get(), true);
    // A held body must not fall asleep: a kinematic partner moved later would leave it behind.
    a->rb->forceActivationState(DISABLE_DEACTIVATION);
    j.physicsHandle().entry = entry.get();
    joints.push_back(std::move(entry));
}

void PhysicsWorld::Impl::dropJoint(FixedJoint& j) {
    pendingJoints.erase(std::remove(pendingJoints.begin(), pendingJoints.end(), &j), pendingJoints.end());
    auto it = std::find_if(joints.begin(), joints.end(), [&j](auto& e) { return e->joint == &j; });
    if (it == joints.end()) return;
    world.removeConstraint((*it)->constraint.get());
    Entity* held = (*it)->a;
    joints.erase(it);
    j.physicsHandle().entry = nullptr;
    // Only body a was kept awake by makeJoint, so only it is considered. It may sleep again once
    // no other joint holds it, unless its wheels need it awake.
    bool stillHeld = std::any_of(joints.begin(), joints.end(), [held](auto& e) { return e->a == held; });
    if (!stillHeld && held->dynamic() && held->wheels.empty()) held->rb->forceActivationState(ACTIVE_TAG);
    held->rb->activate(true);
}

void PhysicsWorld::Impl::dropJoints(Entity* e) {
    // Collected first because dropJoint erases from the list being searched.
    std::vector<FixedJoint*> hit;
    for (auto& j : joints)
        if (j->a == e || j->b == e) hit.push_back(j->joint);
    for (FixedJoint* j : hit) {
        // Read before dropJoint, which frees the entry and clears the handle.
        bool partnerGone = static_cast<JointEntry*>(j->physicsHandle().entry)->b == e;
        // A joint that lost its partner is released for good. One whose own body's entity went is
        // queued again, so a rebuilt entity gets it back; queuing comes after dropJoint, which
        // strips the joint from the pending list.
        dropJoint(*j);
        if (partnerGone) j->release();
        else pendingJoints.push_back(j);
    }
}

void PhysicsWorld::Impl::refreshJointFrames(Entity& e) {
    for (auto& j : joints)
        if (j->a == &e || j->b == &e) j->constraint->setFrames(jointFrameA(*j), jointFrameB(*j));
}

// ---------------------------------------------------------------- per step

namespace {

bool samePose(const LocalPose& a, const glm::vec3& position, const glm::quat& rotation, const glm::vec3& scale) {
    // Exact comparison on purpose: it only decides whether the fuller check can be skipped, so the
    // smallest change must count.
    return a.position == position && a.rotation == rotation && a.scale == scale;
}

// Whether a child entity's transform, its parents and its synced pose are exactly as remembered.
bool chainUnchanged(const Entity& e, const Transform& t) {
    // An empty chain means nothing was remembered yet. The synced pose is compared too, because a
    // step or a rebuild can change it while the transforms' local values look the same.
    if (e.seenChain.empty() || !samePose(e.seenPose, e.pos, e.rot, e.scale)) return false;
    size_t i = 0;
    for (const Transform* c = &t; c; c = c->parent(), ++i)
        if (i == e.seenChain.size() ||
            !samePose(e.seenChain[i], c->localPosition(), c->localRotation(), c->localScale()))
            return false;
    // A shorter chain than remembered means the object was moved to another place in the
    // hierarchy.
    return i == e.seenChain.size();
}

void rememberChain(Entity& e, const Transform& t) {
    e.seenPose = {e.pos, e.rot, e.scale};
    e.seenChain.clear();
    for (const Transform* c = &t; c; c = c->parent())
        e.seenChain.push_back({c->localPosition(), c->localRotation(), c->localScale()});
}

} // namespace

bool PhysicsWorld::Impl::poseChanged(Entity& e, const glm::vec3& p, const glm::quat& q) const {
    return !near(p, e.pos) || !near(q, e.rot);
}

void PhysicsWorld::Impl::checkMeshes() {
    // Objects are gathered before rebuilding, since a rebuild may add or erase entities during the
    // walk.
    std::vector<SceneObject*> changed;
    for (auto& e : entities) {
        if (!e->hasMeshes) continue;
        for (auto& p : e->parts)
            if (p->mesh && p->mesh->meshChanged()) {
                changed.push_back(e->object);
                break;
            }
    }
    for (SceneObject* o : changed) rebuild(o);
}

// Carries one object's transform into the world if it changed since the last agreed pose. Cheap
// exact tests come first; a changed scale or layer leads to a rebuild, and only then are poses
// compared within a tolerance.
void PhysicsWorld::Impl::pushMoved(Entity& e) {
    Transform& t = e.object->transform();
    bool relayer = false;
    for (auto& p : e.parts) relayer |= p->layer != (p->collider->object().layer() & 31);
    // Most objects never move: a root whose local values are exactly the synced pose is done.
    if (!relayer && !t.parent() && !e.hasChildObjects && t.localPosition() == e.pos && t.localRotation() == e.rot &&
        t.localScale() == e.scale)
        return;
    // A child whose parents and own values did not change gives the pose it gave.
    const bool chained = !relayer && t.parent() && !e.hasChildObjects;
    if (chained && chainUnchanged(e, t)) return;
    glm::vec3 s = t.parent() ? t.lossyScale() : t.localScale();
    // Scale is built into the shapes and layers into the group and mask, so neither can be changed
    // by moving the body.
    if (!near(s, e.scale) || relayer) {
        rebuild(e.object);
        return;
    }
    glm::vec3 pos = t.position();
    glm::quat rot = t.rotation();
    bool moved = poseChanged(e, pos, rot);
    bool childMoved = false;
    if (e.hasChildObjects) {
        // Taken from the new rotation, so a child that moved along with its parent keeps the same
        // relative pose and counts as unmoved.
        glm::quat inv = glm::inverse(rot);
        for (auto& p : e.parts) {
            if (!p->onOtherObject) continue;
            Transform& ct = p->collider->object().transform();
            // A direct child whose local values did not change sits where it sat.
            bool direct = ct.parent() == &t;
            if (direct && ct.localPosition() == p->seenPosition && ct.localRotation() == p->seenRotation) continue;
            glm::quat relRot = inv * ct.rotation();
            glm::vec3 relPos = inv * (ct.position() - pos) + relRot * (p->collider->center() * p->scale);
            if (direct) {
                p->seenPosition = ct.localPosition();
                p->seenRotation = ct.localRotation();
            }
            btTransform local = bt::pose(relPos, relRot);
            // The tolerance absorbs rounding from the trip through world coordinates, which would
            // otherwise update the compound for nothing.
            if (near(bt::vec(local.getOrigin()), bt::vec(p->local.getOrigin())) &&
                near(bt::quat(local.getRotation()), bt::quat(p->local.getRotation())))
                continue;
            p->local = local;
            for (auto& m : e.wheels)
                if (m.part == p.get()) m.mount = local;
            childMoved = true;
        }
    }
    // The agreed pose is left as it was, so tiny moves add up against it until they pass the
    // tolerance. Remembering the chain lets the exact test succeed next time.
    if (!moved && !childMoved) {
        if (chained) rememberChain(e, t);
        return;
    }
    // Set before rememberChain, which stores this pose, and before placeTriggers, which places by
    // it.
    e.pos = pos;
    e.rot = rot;
    if (chained) rememberChain(e, t);
    if (childMoved) updateChildTransforms(e);
    btRigidBody& rb = *e.rb;
    btTransform w = bt::pose(pos, rot) * e.comShift();
    if (e.dynamic()) {
        // A script placed the body: it goes there and keeps its velocity.
        rb.setWorldTransform(w);
        rb.setInterpolationWorldTransform(w);
        rb.updateInertiaTensor();
        rb.activate(true);
    } else {
        // The first move turns a plain collider from static into kinematic. It is taken out and
        // added again because Bullet sorts bodies by these flags when they are added.
        if (!e.body && !e.scriptMoved && moved) {
            e.scriptMoved = true;
            removeFromWorld(e);
            applyFlags(e);
            addToWorld(e);
        }
        // The interpolation transform is left at the old pose here, unlike in the dynamic case, so
        // that Bullet works out the kinematic body's velocity from the move.
        rb.setWorldTransform(w);
    }
    // The step refreshes active bodies by itself; a query that comes before it, or a sleeping
    // body, needs the bounds now.
    if (e.inWorld && (forQuery || !rb.isActive())) world.updateSingleAabb(&rb);
    placeTriggers(e);
}

void PhysicsWorld::Impl::sync() {
    if (structureDirty) processDirty();
    checkMeshes();
    // A mesh rebuild can take colliders from other entities and mark those dirty, and so can the
    // pushes below, hence the repeated passes.
    if (structureDirty) processDirty();
    // Walked by index because pushMoved may rebuild and so change the vector, which would
    // invalidate iterators.
    for (size_t i = 0; i < entities.size(); ++i) pushMoved(*entities[i]);
    if (structureDirty) processDirty();
    syncedFrame = runtime.time().frameCount;
}

void PhysicsWorld::Impl::syncForQuery() {
    // One sync per frame serves all its queries, unless the structure changed since.
    if (!structureDirty && syncedFrame == runtime.time().frameCount) return;
    forQuery = true;
    sync();
    forQuery = false;
}

// Runs inside Bullet's tick, before contacts are solved, and turns gravity, forces and drag into
// velocity itself. The wheels follow last, so their suspension already answers this step's
// gravity.
void PhysicsWorld::Impl::preTick(float dt) {
    for (auto& up : entities) {
        Entity& e = *up;
        if (!e.inWorld) continue;
        btRigidBody& rb = *e.rb;
        // Kept from before gravity and contacts alter it.
        e.preVelocity = rb.getLinearVelocity();
        if (!e.dynamic()) {
            if (!e.wheels.empty()) WheelSolver::follow(e, world, meet.data(), dt);
            continue;
        }
        if (!rb.isActive()) continue;
        btVector3 v = rb.getLinearVelocity();
        btVector3 w = rb.getAngularVelocity();
        if (e.body->useGravity()) v += bt::vec(gravity) * dt;
        v += rb.getTotalForce() * (rb.getInvMass() * dt);
        w += rb.getInvInertiaTensorWorld() * rb.getTotalTorque() * dt;
        // The forces are already in v and w; left in place, Bullet would apply them a second time.
        rb.clearForces();
        // Dividing slows the body but can never reverse it, however large the drag: 10 m/s with
        // drag 1 and dt 0.02 becomes 10 / 1.02 ≈ 9.80.
        v /= 1.f + e.body->drag() * dt;
        w /= 1.f + e.body->angularDrag() * dt;
        rb.setLinearVelocity(v);
        rb.setAngularVelocity(w);
        if (e.wheels.empty()) continue;
        WheelSolver::step(e, world, meet.data(), dt);
        updateWheelShapes(e);
    }
}

void PhysicsWorld::Impl::readBack() {
    for (auto& up : entities) {
        Entity& e = *up;
        if (!e.dynamic() || !e.inWorld) continue;
        // Stored before the sleep test, so a sleeping body ends up with equal poses and is not
        // interpolated. After a script placed the body, it already holds the new place.
        e.lastPos = e.pos;
        e.lastRot = e.rot;
        if (!e.rb->isActive()) continue;
        btTransform w = e.rb->getWorldTransform() * e.comShift().inverse();
        Transform& t = e.object->transform();
        t.setPosition(bt::vec(w.getOrigin()));
        t.setRotation(glm::normalize(bt::quat(w.getRotation())));
        // Read back from the transform, as a parent's transform can round the values; the next
        // pushMoved would otherwise mistake the difference for a script's move.
        e.pos = t.position();
        e.rot = t.rotation();
        placeTriggers(e);
    }
}

void PhysicsWorld::Impl::publishDrawPoses(DrawPoses& poses, float fraction) const {
    constexpr float kJump = 5.f; // metres in one step: a teleport, shown where it landed
    for (const auto& up : entities) {
        const Entity& e = *up;
        // Bodies that did not move in the last step are drawn at their transform and need no
        // entry.
        if (!e.dynamic() || !e.inWorld || (e.lastPos == e.pos && e.lastRot == e.rot)) continue;
        if (glm::distance(e.lastPos, e.pos) > kJump) continue;
        const Transform& t = e.object->transform();
        // Only while the object is where the last step left it: a script that moved it since wins.
        if (glm::distance(t.position(), e.pos) > 1e-4f || std::abs(glm::dot(t.rotation(), e.rot)) < 1.f - 1e-6f)
            continue;
        const glm::vec3 p = glm::mix(e.lastPos, e.pos, fraction);
        const glm::quat r = glm::slerp(e.lastRot, e.rot, fraction);
        const glm::mat4 drawn = glm::translate(glm::mat4(1.f), p) * glm::mat4_cast(r);
        const glm::mat4 stepped = glm::translate(glm::mat4(1.f), e.pos) * glm::mat4_cast(e.rot);
        // The matrix leads from the stepped pose to the drawn one in world space. From x = 2 to x
        // = 3 at fraction 0.25 the body is drawn at 2.25, so the shift is -0.75.
        poses.set(t, drawn * glm::inverse(stepped));
    }
}

void PhysicsWorld::Impl::step(float dt) {
    stepDt = dt;
    sync();
    // With zero substeps Bullet takes a single step of exactly dt, so preTick runs once per call.
    world.stepSimulation(dt, 0, dt);
    readBack();
    // Comes after readBack, so the transforms already hold the new poses when contacts are
    // handled.
    contacts.afterStep(*this);
}

void PhysicsWorld::Impl::refilterAll() {
    for (auto& e : entities) {
        // Bullet takes group and mask when an object is added, so a changed layer table needs each
        // entity taken out and put back. Triggers get their masks from the table in addToWorld.
        removeFromWorld(*e);
        e->group = e->mask = 0;
        for (Part* p : e->solids) {
            e->group |= int(1u << p->layer);
            e->mask |= int(meet[p->layer]);
        }
        addToWorld(*e);
    }
}

} // namespace eng
