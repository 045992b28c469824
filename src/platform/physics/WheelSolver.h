#pragma once
// The suspension wheels of one body; used inside the physics folder only.
#include "platform/physics/WorldTypes.h"

#include <cstdint>

namespace eng {

class WheelSolver {
public:
    // Advances the wheels of a dynamic entity by dt: casts the suspension
    // rays, pushes the loads and solves friction and brakes as impulses on
    // the body (and on a dynamic ground).
    static void step(Entity& e, const btCollisionWorld& world, const uint32_t* meet, float dt);
    // Wheels of a body that its transform moves: they touch the ground and
    // roll with it but push nothing.
    static void follow(Entity& e, const btCollisionWorld& world, const uint32_t* meet, float dt);
};

} // namespace eng
