#pragma once
#include "platform/core/Component.h"
#include "platform/physics/PhysicsHandle.h"

#include <glm/vec3.hpp>

class btRigidBody;

namespace eng {
template <class T> class TypeBuilder;
class PhysicsWorld;

enum class ForceMode {
    Force,          // N, applied over the step
    Impulse,        // N·s, applied at once
    Acceleration,   // m/s², mass ignored, over the step
    VelocityChange, // m/s, mass ignored, at once
};

// A body moved by the physics world (dynamic) or by its object's transform
// (kinematic). Its colliders are the colliders on its object and on children
// that have no body of their own. Units: kg, m, s; angles of angular
// velocity in rad/s. Every setter takes effect at once, also between steps.
//
// Scene fields: "mass" (kg, 1), "drag" (1/s, 0), "angularDrag" (1/s, 0.05),
// "useGravity" (true), "isKinematic" (false), "centerOfMass" (local, m;
// absent: the centre of the colliders' bounds).
class RigidBody : public Component {
public:
    RigidBody() = default;
    RigidBody(const RigidBody&) = default;

    float mass() const { return mass_; }
    void setMass(float kg);
    // Velocity is divided by (1 + drag · dt) every step.
    float drag() const { return drag_; }
    void setDrag(float perSecond);
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float perSecond);
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool on);

    // Switching either way leaves the body where it is, at rest.
    bool isKinematic() const { return isKinematic_; }
    void setKinematic(bool kinematic);

    // Centre of mass in the object's local frame (unscaled, m). Setting it (even every
    // frame) moves neither the object nor its velocity at the old centre.
    glm::vec3 centerOfMass() const;
    void setCenterOfMass(const glm::vec3& local);
    void resetCenterOfMass();
    // Whether the centre was set (else it is the centre of the colliders' bounds).
    bool hasCustomCenter() const { return customCenter_; }
    const glm::vec3& requestedCenter() const { return centerOfMass_; }
    glm::vec3 worldCenterOfMass() const;

    // World velocities (at the centre of mass). Kinematic bodies report the
    // velocity of their last move.
    glm::vec3 velocity() const;
    void setVelocity(const glm::vec3& v);
    glm::vec3 angularVelocity() const;
    void setAngularVelocity(const glm::vec3& w);
    glm::vec3 pointVelocity(const glm::vec3& worldPoint) const;

    void addForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
    void addRelativeForce(const glm::vec3& localForce, ForceMode mode = ForceMode::Force);
    void addForceAtPosition(const glm::vec3& force, const glm::vec3& worldPoint, ForceMode mode = ForceMode::Force);
    void addTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);

    bool isSleeping() const;
    void wakeUp();

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    static void describe(TypeBuilder<RigidBody>& t);

    // The physics world's bookkeeping of this component.
    PhysicsHandle& physicsHandle() { return handle_; }
    const PhysicsHandle& physicsHandle() const { return handle_; }

    // The body in the world (building it when it is pending), or nullptr.
    btRigidBody* bulletBody() const;

private:
    PhysicsWorld* world() const;

    float mass_ = 1.f;
    float drag_ = 0.f;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    bool customCenter_ = false;
    glm::vec3 centerOfMass_{0.f};
    PhysicsHandle handle_;
};

} // namespace eng
