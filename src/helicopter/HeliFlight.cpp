/*
 * Gives the flight scripts their common steps: a smoothed turn, travel along the own axes, and
 * access to the body and the pilot's input. The turn rate carries over in `rot` from call to call,
 * so turn belongs in the physics step, once per step; more calls would both turn further and
 * smooth faster.
 */
#include "helicopter/HeliFlight.h"

#include "driving/Driving.h"
#include "platform/core/Runtime.h"

#include "platform/core/TypeBuilder.h"
#include "platform/physics/RigidBody.h"

void HeliFlight::describe(eng::TypeBuilder<HeliFlight>& t) {
    t.field("mousex", &HeliFlight::mousex)
        .field("mousey", &HeliFlight::mousey)
        .field("heliModel", &HeliFlight::heliModel)
        .field("bankMaxF", &HeliFlight::bankMaxF)
        .field("bankMaxS", &HeliFlight::bankMaxS)
        .field("topSpeed", &HeliFlight::topSpeed)
        .field("rot", &HeliFlight::rot)
        .field("forw", &HeliFlight::forw)
        .field("alti", &HeliFlight::alti)
        .field("side", &HeliFlight::side)
        .field("updown", &HeliFlight::updown)
        .field("leftright", &HeliFlight::leftright);
}

void HeliFlight::turn(float input) {
    // Keeps 90% of the old rate and takes 10% of the input: from rest, an input of 0.3 gives 0.03,
    // then 0.057, and approaches 0.3 degrees per step.
    rot = 0.9f * rot + 0.1f * input;
    transform().rotate({0.f, rot, 0.f});
}

void HeliFlight::move(float x, float y, float z) {
    transform().translate({x, y, z});
}

eng::RigidBody* HeliFlight::body() const {
    return object().getComponent<eng::RigidBody>();
}

const FlightInput& HeliFlight::flightInput() const {
    return runtime().service<Driving>().flightInput(object());
}

eng::SceneObject* HeliFlight::find(eng::Runtime& runtime) {
    eng::SceneObject* found = nullptr;
    runtime.forEachBehaviour([&](eng::Behaviour& b) {
        // The cast also matches classes derived from HeliFlight; the test on `found` keeps the
        // first match.
        if (!found && dynamic_cast<HeliFlight*>(&b)) found = &b.object();
    });
    return found;
}
