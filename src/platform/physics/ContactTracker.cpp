/*
 * Compares Bullet's contacts after a step with the pairs remembered from the step before, and
 * calls the trigger and collision handlers of the behaviours on both sides. The order is fixed:
 * scan gathers the pairs, the points of trigger volumes are dropped, diff queues events and stores
 * the new state, and script code runs last. The remembered trigger pairs and touching pairs are
 * the only memory between steps.
 */
#include "platform/physics/ContactTracker.h"

#include "platform/core/Behaviour.h"
#include "platform/core/Runtime.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PartLookup.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/WorldImpl.h"

#include <functional>

namespace eng {

namespace {

// A contact counts as touching once the colliders are this close (m); Bullet
// keeps points a little longer, which holds a pair together without flicker.
constexpr float kTouch = 0.002f;

// The contacts of two entities in one step, gathered from all manifolds between them. Points are
// kept from a's view only; b's view is mirrored when an event needs it.
struct PairScan {
    Entity* a = nullptr; // the entity whose object was created first
    Entity* b = nullptr;
    std::vector<ContactPoint> forA;
    bool touching = false;
};

// One side's view of a collision; a pair that starts touching queues two of these.
struct CollisionEvent {
    Ref<SceneObject> receiver;
    std::vector<SceneObject*> extra; // objects of the receiver's colliders in the contacts
    Collision collision;
};

struct TriggerEvent {
    Ref<SceneObject> receiver;
    SceneObject* alsoTo = nullptr;
    Ref<Collider> argument;
    bool enter = true;
};

uint64_t idOf(Entity* e) {
    return e->object->id();
}

void deliverTo(Runtime& rt, SceneObject* o, const char* what, const std::function<void(Behaviour&)>& f) {
    if (!o || o->destroyed() || !o->activeInHierarchy()) return;
    // Copied first, because a handler may add or remove components while the list is being walked.
    std::vector<Behaviour*> behaviours;
    for (auto& c : o->components())
        if (c->isBehaviour()) behaviours.push_back(static_cast<Behaviour*>(c.get()));
    // The checks are repeated before each call, since an earlier handler may have destroyed the
    // object or disabled the behaviour.
    for (Behaviour* b : behaviours)
        if (!o->destroyed() && b->isActiveAndEnabled()) rt.guarded(what, *b, [&] { f(*b); });
}

void deliverOnce(Runtime& rt, SceneObject* first, const std::vector<SceneObject*>& more, const char* what,
                 const std::function<void(Behaviour&)>& f) {
    deliverTo(rt, first, what, f);
    // Starting with the first object keeps repeats out: first A with more {A, B, B} calls A, then
    // B, once each.
    std::vector<SceneObject*> done{first};
    for (SceneObject* o : more) {
        if (std::find(done.begin(), done.end(), o) != done.end()) continue;
        done.push_back(o);
        deliverTo(rt, o, what, f);
    }
}

SceneObject* bodyObjectOf(Collider& c) {
    RigidBody* b = c.attachedRigidBody();
    return b ? &b->object() : &c.object();
}

ContactPoint contactFor(const btManifoldPoint& cp, Part* mine, Part* other, bool mineIsA) {
    ContactPoint p;
    p.point = bt::vec((cp.getPositionWorldOnA() + cp.getPositionWorldOnB()) * 0.5f);
    glm::vec3 n = bt::vec(cp.m_normalWorldOnB); // from B towards A
    // Side A takes the normal as it is; side B needs it turned to point from the other side
    // towards itself.
    p.normal = mineIsA ? n : -n;
    p.separation = cp.getDistance();
    p.thisCollider = mine->collider;
    p.otherCollider = other->collider;
    return p;
}

ContactPoint mirrored(const ContactPoint& c) {
    ContactPoint m = c;
    m.normal = -c.normal;
    std::swap(m.thisCollider, m.otherCollider);
    return m;
}

Collision collisionFor(Entity* self, Entity* other, std::vector<ContactPoint> contacts) {
    Collision c;
    c.object = other->object;
    c.rigidBody = other->body;
    c.collider = contacts.empty() ? nullptr : contacts.front().otherCollider;
    // Seen from self: moving at 5 along x into something at rest gives -5.
    c.relativeVelocity = bt::vec(other->preVelocity - self->preVelocity);
    c.contacts = std::move(contacts);
    return c;
}

CollisionEvent eventFor(Entity* self, Entity* other, std::vector<ContactPoint> contacts) {
    CollisionEvent e;
    e.receiver.reset(self->object);
    // Has to come before the contacts are moved away below.
    for (auto& p : contacts) e.extra.push_back(&p.thisCollider->object());
    e.collision = collisionFor(self, other, std::move(contacts));
    return e;
}

} // namespace

struct ContactTracker::Scan {
    std::map<Key, PairScan> pairs;
    std::map<Key, TriggerPair> overlaps;

    void addOverlap(Part* trigger, Part* other) {
        // Keyed by the volume's serial and the other entity's object id, so a body with several
        // colliders in one volume counts once, represented by the first one found.
        Key key{trigger->collider->physicsHandle().serial, idOf(other->entity)};
        if (overlaps.count(key)) return;
        TriggerPair& t = overlaps[key];
        t.trigger.reset(trigger->collider);
        t.other.reset(other->entity->object);
        t.otherCollider.reset(other->collider);
    }
};

// Collected in full before any is delivered: handlers may change the world.
struct ContactTracker::Events {
    std::vector<TriggerEvent> triggers;
    std::vector<CollisionEvent> collisions;

    // The trigger's side hears about the other collider, the other side about
    // the trigger. Two volumes that meet are heard only by their own objects:
    // a sensor volume on a body is not that body passing through a volume.
    void queueTrigger(const TriggerPair& t, bool enter) {
        // A side that has gone reads as null: without the trigger nothing is queued, without the
        // other collider only the trigger's side stays silent.
        Collider* trig = t.trigger.get();
        Collider* other = t.otherCollider.get();
        bool volumes = other && other->isTrigger();
        if (trig && other)
            triggers.push_back(
                {Ref<SceneObject>(&trig->object()), volumes ? nullptr : bodyObjectOf(*trig), t.otherCollider, enter});
        if (trig && t.other && !volumes)
            triggers.push_back({t.other, other ? &other->object() : nullptr, t.trigger, enter});
    }
};

void ContactTracker::afterStep(PhysicsWorld::Impl& world) {
    Scan s = scan(world);
    // Must follow the scan, which still needs these points.
    forgetTriggerPoints(world);
    Events events = diff(s);
    deliver(world.runtime, events);
}

ContactTracker::Scan ContactTracker::scan(const PhysicsWorld::Impl& world) {
    Scan s;
    int count = world.dispatcher.getNumManifolds();
    for (int i = 0; i < count; ++i) scanManifold(world, *world.dispatcher.getManifoldByIndexInternal(i), s);
    return s;
}

void ContactTracker::scanManifold(const PhysicsWorld::Impl& world, const btPersistentManifold& m, Scan& s) {
    int n = m.getNumContacts();
    if (n == 0) return;
    const btCollisionObject* oa = m.getBody0();
    const btCollisionObject* ob = m.getBody1();
    Entity* ea = entityOf(oa);
    Entity* eb = entityOf(ob);
    // Contacts between colliders of the same entity are no event.
    if (!ea || !eb || ea == eb) return;
    for (int j = 0; j < n; ++j) {
        const btManifoldPoint& cp = m.getContactPoint(j);
        Part* pa = partOf(oa, cp.m_partId0, cp.m_index0, cp.getPositionWorldOnA());
        Part* pb = partOf(ob, cp.m_partId1, cp.m_index1, cp.getPositionWorldOnB());
        // Layers are compared per part, not per entity, because the parts of one body may differ.
        if (!pa || !pb || !world.meets(pa->layer, pb->layer)) continue;
        if (pa->trigger || pb->trigger) {
            // A positive distance is a gap: triggers need real overlap, without the kTouch
            // allowance.
            if (cp.getDistance() > 0.f) continue;
            // When both are triggers, two overlaps are recorded, one from each side.
            if (pa->trigger) s.addOverlap(pa, pb);
            if (pb->trigger) s.addOverlap(pb, pa);
            continue;
        }
        // Either entity may come first in a manifold; sorting by id gives the pair the same key
        // each step, so 7 and 3 become {3, 7}.
        bool aFirst = idOf(ea) < idOf(eb);
        Key key = aFirst ? Key{idOf(ea), idOf(eb)} : Key{idOf(eb), idOf(ea)};
        PairScan& p = s.pairs[key];
        p.a = aFirst ? ea : eb;
        p.b = aFirst ? eb : ea;
        p.forA.push_back(aFirst ? contactFor(cp, pa, pb, true) : contactFor(cp, pb, pa, false));
        if (cp.getDistance() <= kTouch) p.touching = true;
    }
}

// A manifold keeps old points while a body slides on through a volume,
// reporting it inside metres after it left: a volume's points are found
// afresh every step.
void ContactTracker::forgetTriggerPoints(PhysicsWorld::Impl& world) {
    auto isTrigger = [](const btCollisionObject* o) { return o->getUserIndex() == int(BtKind::Trigger); };
    for (int i = 0; i < world.dispatcher.getNumManifolds(); ++i) {
        btPersistentManifold* m = world.dispatcher.getManifoldByIndexInternal(i);
        // This drops the points but keeps the manifold, so the count and indices of the loop stay
        // valid.
        if (isTrigger(m->getBody0()) || isTrigger(m->getBody1())) m->clearManifold();
    }
}

ContactTracker::Events ContactTracker::diff(Scan& s) {
    Events events;
    diffTriggers(s.overlaps, events);
    // Only now may the old map be replaced: the comparison above reads it, and holds pointers into
    // the new one until it returns.
    triggers_ = std::move(s.overlaps);
    diffCollisions(s, events);
    return events;
}

// Both maps are sorted: one walk finds the pairs that ended, began and went on.
void ContactTracker::diffTriggers(std::map<Key, TriggerPair>& overlaps, Events& events) const {
    // Enters wait here so that all exits are queued first. With old keys 1, 2 and new keys 2, 3,
    // the walk queues the exit of 1, passes over 2, and queues the enter of 3 at the end.
    std::vector<const TriggerPair*> began;
    auto old = triggers_.begin();
    for (auto& [key, t] : overlaps) {
        for (; old != triggers_.end() && old->first < key; ++old) events.queueTrigger(old->second, false);
        if (old != triggers_.end() && old->first == key) {
            // The key matches but a remembered side has gone, so the old pair ends and a new one
            // begins.
            if (!old->second.trigger || !old->second.other) {
                events.queueTrigger(old->second, false);
                began.push_back(&t);
            } else if (old->second.otherCollider) {
                // The collider that touched first is kept while it exists, so the exit names the
                // same one as the enter. Once it is gone, the one found in this step takes over.
                t.otherCollider = old->second.otherCollider;
            }
            ++old;
        } else {
            began.push_back(&t);
        }
    }
    for (; old != triggers_.end(); ++old) events.queueTrigger(old->second, false);
    for (const TriggerPair* t : began) events.queueTrigger(*t, true);
}

// A collision enters when a pair starts touching; it lasts while the pair keeps any contact.
void ContactTracker::diffCollisions(const Scan& s, Events& events) {
    std::set<Key> touching;
    for (auto& [key, p] : s.pairs) {
        bool was = touching_.count(key) > 0;
        // A pair enters within 0.002 m but then stays while any point remains, even at a gap of
        // 0.01. A pair without points is missing from the scan and drops out, so its next touch
        // enters again.
        if (was || p.touching) touching.insert(key);
        if (was || !p.touching) continue;
        std::vector<ContactPoint> forB;
        for (auto& c : p.forA) forB.push_back(mirrored(c));
        // The side whose object has the lower id is queued first, which keeps the order stable.
        events.collisions.push_back(eventFor(p.a, p.b, p.forA));
        events.collisions.push_back(eventFor(p.b, p.a, std::move(forB)));
    }
    touching_ = std::move(touching);
}

void ContactTracker::deliver(Runtime& rt, const Events& events) {
    for (auto& e : events.triggers) {
        Collider* arg = e.argument.get();
        SceneObject* receiver = e.receiver.get();
        // Checked just before each delivery, because a handler called earlier in this loop may
        // have destroyed either side.
        if (!arg || !receiver) continue;
        std::vector<SceneObject*> more;
        if (e.alsoTo) more.push_back(e.alsoTo);
        if (e.enter) deliverOnce(rt, receiver, more, "onTriggerEnter", [arg](Behaviour& b) { b.onTriggerEnter(*arg); });
        else deliverOnce(rt, receiver, more, "onTriggerExit", [arg](Behaviour& b) { b.onTriggerExit(*arg); });
    }
    for (auto& e : events.collisions) {
        SceneObject* receiver = e.receiver.get();
        if (!receiver) continue;
        const Collision& c = e.collision;
        deliverOnce(rt, receiver, e.extra, "onCollisionEnter", [&c](Behaviour& b) { b.onCollisionEnter(c); });
    }
}

} // namespace eng
