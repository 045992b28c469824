/*
 * Turns the pilot's input into one physics step of movement. The turn comes first, so the travel
 * that follows already uses the new heading. Forward, sideways and vertical rates are each
 * smoothed on their own and carry over between steps.
 */
#include "helicopter/HeliPhysics.h"

#include "state/GameKeys.h"

#include "platform/core/TypeBuilder.h"
#include "platform/physics/RigidBody.h"
#include "platform/store/Store.h"

void HeliPhysics::describe(eng::TypeBuilder<HeliPhysics>& t) {
    t.inherit<HeliFlight>();
}
ENG_REGISTER_COMPONENT(HeliPhysics, "heli-physics");

void HeliPhysics::fixedUpdate() {
    const FlightInput& in = flightInput();
    const float turnInput = in.turn;
    turn(turnInput);

    forw = 0.998f * forw + 0.002f * in.forward;
    // At topSpeed 10 a forward rate of 0.5 moves 0.5 * 10 * 0.05 = 0.25 units per step.
    move(0.f, 0.f, forw * topSpeed * 0.05f);

    // A turn also drifts the helicopter sideways, toward the turn.
    leftright = turnInput * 0.4f;
    side = 0.005f * leftright + 0.995f * side;
    move(side, 0.f, 0.f);

    // A climb input of 0.5 aims at 0.1 and a sink input of -0.4 at -0.2; `alti` then closes 0.5%
    // of the gap per step.
    const float u = in.climb;
    if (u > 0.f) {
        updown = 0.2f * u;
        if (eng::RigidBody* rb = body()) rb->setKinematic(true);
    } else if (u < 0.f) {
        updown = 0.5f * u;
    } else {
        updown = 0.f;
    }
    // Flying forward climbs and sinks faster, flying back slower.
    alti = 0.995f * alti + 0.005f * (updown + updown * forw);
    move(0.f, alti, 0.f);
}
