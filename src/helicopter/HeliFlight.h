#pragma once
#include "driving/DriverInput.h"
#include "platform/core/Behaviour.h"
#include "platform/core/SceneObject.h"

namespace eng {
class Runtime;
class SceneObject;
class RigidBody;
template <class T> class TypeBuilder;
} // namespace eng

// The fields both flight scripts share. Rates are per physics step: world
// units for travel, degrees for turning. The scripts read the input axes
// "up", "leftright" and "frwrdrev" and move the helicopter's own transform.
class HeliFlight : public eng::Behaviour {
public:
    static void describe(eng::TypeBuilder<HeliFlight>& t);

    float mousex = 0.f, mousey = 0.f;
    eng::ObjectRef heliModel;
    float bankMaxF = 20.f;
    float bankMaxS = 45.f;
    float topSpeed = 10.f;
    float rot = 0.f;
    float forw = 0.f;
    float alti = 0.f;
    float side = 0.f;
    float updown = 0.f;
    float leftright = 0.f;

    // What the pilot asks of the helicopter this frame.
    const FlightInput& flightInput() const;
    // The helicopter of the scene: the object of its first flight script, or null.
    static eng::SceneObject* find(eng::Runtime& runtime);

protected:
    // Exponential smoothing toward the turn input, then the turn about the own up axis.
    void turn(float input);
    // Moves along the helicopter's own axes (x right, y up, z forward).
    void move(float x, float y, float z);
    eng::RigidBody* body() const;
};
