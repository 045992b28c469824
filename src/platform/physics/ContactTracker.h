#pragma once
#include "platform/core/Ref.h"
#include "platform/physics/PhysicsWorld.h"

#include <cstdint>
#include <map>
#include <set>
#include <utility>

class btPersistentManifold;

namespace eng {

class Collider;
class SceneObject;
class Runtime;
struct Entity;

// Turns the world's contact manifolds into events: trigger exits, trigger
// enters and collision enters, each in a stable order. A trigger pair ends
// when the two stop overlapping or when either side leaves the world.
class ContactTracker {
public:
    // Reads the world's contacts after a step, compares them with the last step's and
    // delivers the events.
    void afterStep(PhysicsWorld::Impl& world);

    // Everything is forgotten (a world without objects).
    void clear() {
        triggers_.clear();
        touching_.clear();
    }

private:
    struct TriggerPair {
        Ref<Collider> trigger;
        Ref<SceneObject> other;      // the other side's body object or collider object
        Ref<Collider> otherCollider; // the collider that touched first
    };
    using Key = std::pair<uint64_t, uint64_t>;
    struct Scan;
    struct Events;

    static Scan scan(const PhysicsWorld::Impl& world);
    static void scanManifold(const PhysicsWorld::Impl& world, const btPersistentManifold& m, Scan& s);
    static void forgetTriggerPoints(PhysicsWorld::Impl& world);
    Events diff(Scan& s);
    void diffTriggers(std::map<Key, TriggerPair>& overlaps, Events& events) const;
    void diffCollisions(const Scan& s, Events& events);
    static void deliver(Runtime& rt, const Events& events);

    std::map<Key, TriggerPair> triggers_;
    std::set<Key> touching_;
};

} // namespace eng
