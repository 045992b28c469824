#pragma once
#include "platform/core/SceneObject.h"

#include <vector>

namespace eng {
class PhysicsWheel;
}

// The wheels of a truck by their slots in its `wheels` list: 0, 1 front
// physics wheels (steered, braked); 2, 3 rear physics wheels (driven,
// braked; slot 2 gives the speed); 4 to 7 wheel meshes (spun); 8, 9 the
// front steering pivots of the meshes. A missing slot is skipped.
class WheelSet {
public:
    explicit WheelSet(const std::vector<eng::ObjectRef>& wheels) : wheels_(wheels) {}

    eng::SceneObject* object(int slot) const;
    eng::PhysicsWheel* physics(int slot) const;

    // Turns the front wheels and their pivots to an angle, degrees.
    void steer(float degrees) const;
    // Brake torque on all four physics wheels, motor torque on the driven two.
    void apply(float brakeTorque, float motorTorque) const;
    // Road speed from the speed wheel, km/h as the game has always measured
    // it (negative backwards); 0 without that wheel.
    float speedKmh() const;
    // Spins the meshes as far as the speed wheel turned in dt; the degrees.
    float spin(float dt) const;

    static constexpr int kSpeedWheel = 2;

private:
    const std::vector<eng::ObjectRef>& wheels_;
};
