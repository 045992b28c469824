#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/SceneObject.h"

#include <glm/vec3.hpp>
#include <vector>

namespace eng {
template <class T> class TypeBuilder;
class PhysicsWheel;
class RigidBody;
} // namespace eng

// A truck that drives itself: a fixed motor torque up to `topSpeed` from
// the start until it reaches an object tagged "endPosition" (met by its
// ground ray or by touching it), where it brakes and freezes. Every
// auto-driven truck of a scene runs and stops with the key "stop".
//
// Wheel slots of `wheels` as for the player's truck: 0, 1 front physics
// wheels (steered); 2, 3 rear physics wheels (driven; slot 2 gives the
// speed); 4 to 7 wheel meshes (spun); 8, 9 front steering pivots.
class SelfDrivingTruck : public eng::Behaviour {
public:
    std::vector<eng::ObjectRef> wheels;
    float enginePower = 30.f;
    float power = 12.f;
    float brake = 0.f;
    float steer = 0.f;
    float maxSteer = 25.f;
    float speedKmh = 0.f;
    float topSpeed = 100.f;
    bool raceOn = false;
    glm::vec3 centerOfMass{0.f};
    // N·m of motor torque per unit of power: the scene's engine, as the
    // player's trucks scale theirs, so that the fixed power moves a real truck.
    float torqueScale = 1.f;

    void applyBrake();
    void releaseBrake();
    eng::PhysicsWheel* GetCollider(int n) const;
    eng::SceneObject* getWheel(int n) const;

    void start() override;
    void update() override;
    void onCollisionEnter(const eng::Collision& collision) override;

    static void describe(eng::TypeBuilder<SelfDrivingTruck>& t);

private:
    eng::RigidBody* body() const;
    void drive();
    void stand();
    void probeGround();
    void finish();
    void setTorques(float brakeTorque, float motorTorque);
};
