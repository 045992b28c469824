#pragma once
#include "driving/DriverInput.h"
#include "platform/core/Behaviour.h"
#include "platform/core/SceneObject.h"
#include "vehicles/WheelSet.h"

#include <glm/vec3.hpp>
#include <vector>

namespace eng {
template <class T> class TypeBuilder;
class RigidBody;
} // namespace eng

// A truck that drives itself, and its own controller: from the start it
// asks for full drive, and the truck puts `enginePower` (N·m per unit,
// times `torqueScale`) on its driven wheels up to `topSpeed`, until it
// reaches an object tagged "endPosition" (met by its ground ray or by
// touching it), where it brakes and freezes. Every self-driving truck of a
// scene runs and stops with the key "stop". It reads nobody's keys: without
// a `route` it goes straight ahead; with one it steers for each marker of
// the route in turn (from `waypoint`), brakes to a stop at the last one
// unless `loop`, and holds back for a truck standing in its way.
//
// Wheel slots of `wheels` as WheelSet names them.
class SelfDrivingTruck : public eng::Behaviour, public DriverController {
public:
    std::vector<eng::ObjectRef> wheels;
    float enginePower = 12.f;
    float topSpeed = 100.f; // km/h
    float maxSteer = 25.f;
    glm::vec3 centerOfMass{0.f};
    std::vector<eng::ObjectRef> route;
    int waypoint = 0;  // the marker of `route` it steers for
    bool loop = false; // after the last marker, on to the first
    // N·m of motor torque per unit of power: the scene's engine, as the
    // player's trucks scale theirs, so that the power moves a real truck.
    float torqueScale = 1.f;
    // What the last fixed step applied: motor and brake torque (N·m),
    // steering (degrees) and the road speed it measured (km/h, whole, never negative).
    float power = 0.f;
    float brake = 0.f;
    float steer = 0.f;
    float speedKmh = 0.f;
    bool raceOn = false; // driving, not stopped

    // Brakes at (mass x 3) once it is stopped, and lets go.
    void applyBrake() { parked_ = true; }
    void releaseBrake() { parked_ = false; }
    WheelSet wheelSet() const { return WheelSet(wheels); }
    // Whether it has reached the last marker of a route that does not loop.
    bool arrived() const { return !route.empty() && !loop && size_t(waypoint) >= route.size(); }

    void fill(DriverInput& input) override;
    void start() override;
    void fixedUpdate() override;
    void update() override;
    void onCollisionEnter(const eng::Collision& collision) override;
    void onDestroy() override;

    static void describe(eng::TypeBuilder<SelfDrivingTruck>& t);

private:
    eng::RigidBody* body() const;
    void probeGround();
    void finish();
    float routeSteer();
    bool truckInTheWay() const;
    bool parked_ = false;
};
