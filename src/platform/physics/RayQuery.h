#pragma once
// Ray casts against the world's parts; used inside the physics folder only.
#include "platform/physics/WorldTypes.h"

#include <cstdint>

namespace eng {

struct RayRequest {
    btVector3 from{0, 0, 0};
    btVector3 to{0, 0, 0};
    uint32_t layers = 0xffffffffu; // parts on other layers are passed by
    bool hitTriggers = false;
    bool gameRay = true; // skip wheels and colliders holding the origin
    const btCollisionObject* exclude = nullptr;
};

struct RayResult {
    Part* part = nullptr;
    btVector3 point{0, 0, 0};
    btVector3 normal{0, 0, 0};
    float fraction = 1.f;
};

bool castRay(const btCollisionWorld& world, const RayRequest& request, RayResult& result);

} // namespace eng
