#pragma once
#include "driving/DriverInput.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneObject.h"
#include "vehicles/WheelSet.h"

#include <glm/vec3.hpp>
#include <string>
#include <vector>

namespace eng {
template <class T> class TypeBuilder;
class RigidBody;
} // namespace eng

class LevelRun;

// The player's truck: reads its driver input once in every fixed step and
// turns it into wheel torques and steering, limits the speed, and reacts to
// obstacles, the finish, the start marker and trigger volumes. It writes no
// input of its own: the brake it holds at the finish is its parking brake.
//
// Wheel slots of `wheels` as WheelSet names them.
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
    float TopSpeed = 0.f;
    float maxSteer = 25.f; // degrees at the front wheels at full lock of the keys
    float divider = 10.f;  // steering wheel degrees per degree at the front wheels
    // What the last fixed step applied: motor torque, brake torque (N·m),
    // steering (degrees) and the road speed it measured (km/h).
    float power = 0.f;
    float brake = 0.f;
    float steer = 0.f;
    float speedKmh = 0.f;
    // Brake torque per kilogram of the truck's mass: each truck's scene sets
    // it for a firm stop short of locking the wheels.
    float brakeFactor = 0.1f;
    std::string crash; // sound clip path, played once on hitting an obstacle
    eng::ObjectRef revSound;
    glm::vec3 centerOfMass{0.f};
    // The headlamps (lit lamps and the light they throw on the road) and the
    // object whose sound is the horn.
    eng::ObjectRef headLights;
    eng::ObjectRef hornSound;

    // The parking brake: held at (mass x brakeFactor) whatever the driver asks, and let go.
    void applyBrake() { parked_ = true; }
    void releaseBrake() { parked_ = false; }
    // The input it drives by this frame.
    const DriverInput& driverInput() const;
    float brakeTorque() const;
    void setHeadLights(bool on);
    // Sounds the horn while on; false stops it.
    void soundHorn(bool on);
    WheelSet wheelSet() const { return WheelSet(wheels); }
    // The parts shown only at moments (the intro's parachute, the lamps):
    // what a copy of the truck's shape leaves out.
    std::vector<const eng::SceneObject*> momentaryParts() const;

    void start() override;
    void fixedUpdate() override;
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
    bool parked_ = false;
    // Trigger volumes: slow motion and the event view, then back.
    void setEventView(float timeScale, int cam, int control);
};
