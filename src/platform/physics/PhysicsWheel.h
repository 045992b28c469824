#pragma once
#include "platform/physics/Collider.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace eng {

// Grip as a function of slip speed: rises from (0, 0) to (extremumSlip,
// extremumValue), eases to (asymptoteSlip, asymptoteValue) and stays flat
// beyond. The force is value × stiffness × wheel load. Slip in m/s.
struct FrictionCurve {
    float extremumSlip = 0.4f;
    float extremumValue = 1.f;
    float asymptoteSlip = 0.8f;
    float asymptoteValue = 0.5f;
    float stiffness = 1.f;

    // The curve's value (without stiffness) at |slip|.
    float evaluate(float slip) const;
};

// Spring (N/m) and damper (N·s/m) of the suspension; targetPosition is the
// compression at which the spring pushes nothing, as a fraction of the
// suspension distance (0 fully extended, 1 fully compressed).
struct SuspensionSpring {
    float spring = 35000.f;
    float damper = 4500.f;
    float targetPosition = 0.5f;
};

// Where a wheel touches the ground; all zero (and no collider) in the air.
struct WheelHit {
    glm::vec3 point{0.f};         // world contact point
    glm::vec3 normal{0.f};        // ground normal
    glm::vec3 forwardDir{0.f};    // rolling direction on the ground
    glm::vec3 sidewaysDir{0.f};   // the wheel's right on the ground
    float force = 0.f;            // suspension load, N
    float forwardSlip = 0.f;      // m/s: tread speed minus ground speed along forwardDir
    float sidewaysSlip = 0.f;     // m/s: sliding speed along sidewaysDir
    Collider* collider = nullptr; // what the wheel stands on
};

// A suspension wheel on the nearest RigidBody of its object or a parent.
//
// Geometry: the wheel's object (plus "center") is the mount, which is where
// the wheel's centre sits at full compression. Each step a ray goes from the
// mount along the object's down axis over suspensionDistance + radius; the
// compression x (m, 0 = fully extended) follows from where it hits. The wheel
// is also a collider (a cylinder slightly inside the wheel), so obstacles
// that the wheel runs into are collisions of the wheel; ray casts pass it by.
//
// Model, per step of dt (s):
//  - load Fz = spring · (x − targetPosition · suspensionDistance) + damper ·
//    compression speed, never negative, pushed at the contact along the
//    ground normal (along the strut, a tilted body would roll away on level
//    ground: the wheel cannot hold the strut's sideways share);
//  - spin ω (rad/s, positive rolling forward along the object's +z):
//    I · dω/dt = motorTorque − brake − dampingRate · ω − Fx · radius with
//    I = ½ · mass · radius² (N·m, kg);
//  - the contact velocity splits into forward (along the steered heading on
//    the ground) and sideways components; forward slip = ω · radius − vx,
//    sideways slip = vy, both in m/s (a turn driven within the wheels' grip
//    slips a few tenths of a m/s, a slide well above 1);
//  - each friction force is solved, together with the brake, as a soft
//    constraint whose softness is the curve's initial slope and whose limit
//    is curve(|slip|) · stiffness · Fz, the pair scaled into the friction
//    ellipse; below a walking pace the constraint turns rigid, so a parked
//    body neither creeps on a slope nor jitters.
// rpm = ω · 60 / 2π: a rolling wheel's rpm gives the ground speed.
//
// Scene fields: "radius" (m, 0.5), "mass" (kg, 20), "width" (m, 0.25),
// "suspensionDistance" (m, 0.3), "suspensionSpring" {"spring", "damper",
// "targetPosition"}, "forwardFriction" and "sidewaysFriction" {"extremumSlip",
// "extremumValue", "asymptoteSlip", "asymptoteValue", "stiffness"},
// "dampingRate" (N·m·s, 0.25), "motorTorque", "brakeTorque" (N·m),
// "steerAngle" (degrees, about the mount's up axis, positive to the right).
class PhysicsWheel : public Collider {
public:
    PhysicsWheel();
    PhysicsWheel(const PhysicsWheel& o);

    float radius() const { return radius_; }
    void setRadius(float r);
    float mass() const { return mass_; }
    void setMass(float kg) { mass_ = kg; }
    float width() const { return width_; }
    void setWidth(float w);
    float suspensionDistance() const { return suspensionDistance_; }
    void setSuspensionDistance(float d) { suspensionDistance_ = d; }
    const SuspensionSpring& suspensionSpring() const { return suspensionSpring_; }
    void setSuspensionSpring(const SuspensionSpring& s) { suspensionSpring_ = s; }
    float dampingRate() const { return dampingRate_; }
    void setDampingRate(float r) { dampingRate_ = r; }

    const FrictionCurve& forwardFriction() const { return forwardFriction_; }
    void setForwardFriction(const FrictionCurve& c) { forwardFriction_ = c; }
    const FrictionCurve& sidewaysFriction() const { return sidewaysFriction_; }
    void setSidewaysFriction(const FrictionCurve& c) { sidewaysFriction_ = c; }

    float motorTorque = 0.f; // N·m, positive drives forward
    float brakeTorque = 0.f; // N·m, never negative
    float steerAngle = 0.f;  // degrees

    // Signed spin in revolutions per minute.
    float rpm() const;
    // Compression now, m (0 = fully extended).
    float compression() const;
    bool isGrounded() const;
    // Fills the hit and returns true when the wheel touches ground; clears it otherwise.
    bool getGroundHit(WheelHit& hit) const;
    // Pose of the visible wheel: centre on the suspension, steered and spun.
    void worldPose(glm::vec3& position, glm::quat& rotation) const;

    btCollisionShape* createShape(const glm::vec3& scale) const override;
    bool raycastTarget() const override { return false; }

    static void describe(TypeBuilder<PhysicsWheel>& t);

    // Simulation state, advanced by the physics world.
    struct State {
        float omega = 0.f;       // rad/s
        float spinAngle = 0.f;   // rad
        float compression = 0.f; // m
        float lastCompression = -1.f;
        bool grounded = false;
        WheelHit hit;
    };
    const State& state() const { return state_; }
    State& simulationState() { return state_; }

private:
    float radius_ = 0.5f;
    float mass_ = 20.f;
    float width_ = 0.25f;
    float suspensionDistance_ = 0.3f;
    SuspensionSpring suspensionSpring_;
    float dampingRate_ = 0.25f;
    FrictionCurve forwardFriction_;
    FrictionCurve sidewaysFriction_;
    State state_;
};

} // namespace eng
