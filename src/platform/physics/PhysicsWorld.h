#pragma once
#include "platform/core/Ray.h"
#include "platform/core/Service.h"
#include "platform/physics/RaycastHit.h"

#include <cstdint>
#include <glm/vec3.hpp>
#include <limits>
#include <memory>

namespace eng {

class Runtime;
class SceneObject;
class RigidBody;
class Collider;
class FixedJoint;
class PhysicsWheel;

// Whether a ray cast counts trigger volumes.
enum class TriggerHits { Default, Hit, Ignore };

// The physics world of a runtime, on Bullet. It steps once per fixed step,
// after every fixedUpdate (so no step at time scale 0):
//  1. objects that scripts moved (kinematic bodies, static colliders, and
//     dynamic bodies that were placed) are pushed into the world;
//  2. wheels, drag and the world advance by one step;
//  3. dynamic bodies are written back to their transforms;
//  4. trigger exits, trigger enters and collision enters are delivered, each
//     in a stable order (by object creation, then collider order), to every
//     behaviour on the objects involved.
// Events need a body on at least one side. A kinematic body reports its
// collisions with static colliders and other kinematic bodies too, but
// nothing pushes it. A trigger pair also ends when either side leaves the
// world (disabled or destroyed); the side that remains hears the exit.
// Layers: which layer pairs meet decides collisions and triggers alike. By
// default every pair meets, except that the HUD layer meets nothing, route
// markers meet only traffic and objective targets meet only the objective
// layer (what must reach them lives there too).
class PhysicsWorld : public Service {
public:
    static constexpr float kUnlimited = std::numeric_limits<float>::infinity();
    static constexpr uint32_t kAllLayers = 0xffffffffu;
    ServicePhase phase() const override { return ServicePhase::Simulation; }

    explicit PhysicsWorld(Runtime& runtime);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    Runtime& runtime() const { return runtime_; }

    glm::vec3 gravity() const;
    void setGravity(const glm::vec3& g);

    // --- layers ---
    bool layersMeet(int a, int b) const;
    void setLayersMeet(int a, int b, bool meet);
    // The layers that `layer` meets, one bit each.
    uint32_t layersMetBy(int layer) const;

    // --- ray casts ---
    // Whether rays count triggers when a cast says TriggerHits::Default (true).
    bool raysHitTriggers() const { return raysHitTriggers_; }
    void setRaysHitTriggers(bool on) { raysHitTriggers_ = on; }
    // The first collider along the ray within maxDistance, on the layers of
    // layerMask except IgnoreRaycast. A collider that contains the origin is
    // not hit; neither are the wheels themselves. Direction need not be unit length.
    bool raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance = kUnlimited,
                 uint32_t layerMask = kAllLayers, TriggerHits triggers = TriggerHits::Default);
    // A ray through a camera at a screen point, as the camera makes it.
    bool raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kUnlimited, uint32_t layerMask = kAllLayers,
                 TriggerHits triggers = TriggerHits::Default);
    bool raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance = kUnlimited);

    // --- stepping ---
    void fixedStep(Runtime&, float dt) override;
    // Where the moving bodies are drawn this frame (the runtime's DrawPoses).
    void afterRoutines(Runtime&, float dt) override;
    void objectDestroyed(Runtime&, SceneObject& object) override;
    long long stepCount() const { return steps_; }
    // Whether a collider without a body of its own moves, so that it is a kinematic body
    // rather than a static one: only once something actually moved it.
    bool movedWithoutBody(const Collider& collider) const;

    // --- used by the physics components ---
    void bodyChanged(RigidBody& body); // added, enabled, a setting changed
    void bodyRemoved(RigidBody& body); // disabled or destroyed
    void colliderChanged(Collider& collider);
    void colliderRemoved(Collider& collider);
    void jointChanged(FixedJoint& joint);
    void jointRemoved(FixedJoint& joint);
    // False once a joint made in the world has broken.
    bool jointHolds(const FixedJoint& joint) const;
    // Applies pending additions and removals and pushes moved objects now.
    void sync();

    struct Impl;
    Impl& impl() { return *impl_; }

private:
    Runtime& runtime_;
    bool raysHitTriggers_ = true;
    long long steps_ = 0;
    std::unique_ptr<Impl> impl_;
};

} // namespace eng
