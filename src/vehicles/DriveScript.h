#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneObject.h"

#include <glm/vec3.hpp>
#include <string>
#include <vector>

namespace eng {
template <class T> class TypeBuilder;
class PhysicsWheel;
class RigidBody;
} // namespace eng

class LevelRun;

// The player's truck: turns the control values the pedals and the steering
// wheel leave in its fields into wheel torques and steering, limits the
// speed, and reacts to obstacles, the finish, the start marker and trigger
// volumes.
//
// Wheel slots of `wheels`: 0, 1 front physics wheels (steered, braked);
// 2, 3 rear physics wheels (driven, braked; slot 2 gives the speed);
// 4 to 7 wheel meshes (spun); 8, 9 front steering pivots of the meshes.
class DriveScript : public eng::Behaviour {
public:
    std::vector<eng::ObjectRef> wheels;
    eng::ObjectRef tailLights;
    eng::ObjectRef reverseLights;
    eng::ObjectRef parachute;
    // Tuning, set by each truck's prefab: drive torque per unit of throttle
    // (newton metres, scaled by engineStart), top speed (km/h) and brakeFactor.
    float enginePower = 30.f;
    float engineStart = 0.f;
    float power = 0.f;
    float TopSpeed = 0.f;
    float brake = 0.f;
    float steer = 0.f;
    float maxSteer = 25.f;
    float speedKmh = 0.f;
    bool raceOn = false;
    float accelerator = 0.f;
    float gear = 0.f; // -1, 0, 1: where the race pedal drives, set by the gear button
    float divider = 10.f;
    // Brake torque per kilogram of the truck's mass: each truck's scene sets
    // it for a firm stop short of locking the wheels.
    float brakeFactor = 0.1f;
    std::string crash; // sound clip path, played once on hitting an obstacle
    eng::ObjectRef revSound;
    glm::vec3 centerOfMass{0.f};
    int Platform = 0;
    // The headlamps (lit lamps and the light they throw on the road) and the
    // object whose sound is the horn.
    eng::ObjectRef headLights;
    eng::ObjectRef hornSound;

    // Brake torque on (mass x brakeFactor) with the tail lights, and off again.
    void applyBrake();
    void releaseBrake();
    void setHeadLights(bool on);
    // Sounds the horn while on; false stops it.
    void soundHorn(bool on);
    // The parts shown only at moments (the intro's parachute, the lamps):
    // what a copy of the truck's shape leaves out.
    std::vector<const eng::SceneObject*> momentaryParts() const;
    // The physics wheel on the object of slot n, and that object; null when absent.
    eng::PhysicsWheel* GetCollider(int n) const;
    eng::SceneObject* getWheel(int n) const;

    void start() override;
    void update() override;
    void onCollisionEnter(const eng::Collision& collision) override;
    void onTriggerEnter(eng::Collider& other) override;
    void onTriggerExit(eng::Collider& other) override;

    static void describe(eng::TypeBuilder<DriveScript>& t);

private:
    eng::Routine trafficView();
    eng::Routine finishAfterArrival();
    eng::RigidBody* body() const;
    LevelRun& run() const;
    void probeGround();
    void keyboardDrive();
    void setTorques(float brakeTorque, float motorTorque);
    // Trigger volumes: slow motion and the event view, then back.
    void setEventView(float timeScale, int cam, int control);
};
