#pragma once
#include "platform/core/Ref.h"

#include <cstdint>
#include <map>
#include <set>
#include <utility>

class btDispatcher;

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
    // meet: the layer matrix, one bit mask of met layers per layer.
    void afterStep(Runtime& rt, btDispatcher& dispatcher, const uint32_t* meet);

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
    std::map<Key, TriggerPair> triggers_;
    std::set<Key> touching_;
};

} // namespace eng
