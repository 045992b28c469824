#pragma once
#include "platform/core/Ref.h"

#include <glm/vec3.hpp>

namespace eng {

class SceneObject;
class Collider;
class RigidBody;

// The first thing a ray met. The references read empty once their object is
// gone, so a hit may be kept and consulted in a later frame.
struct RaycastHit {
    Ref<Collider> collider;
    Ref<SceneObject> object;  // the collider's object
    Ref<RigidBody> rigidBody; // the body the collider belongs to, if any
    glm::vec3 point{0.f};     // world
    glm::vec3 normal{0.f};    // world, unit
    float distance = 0.f;     // from the ray origin along its direction
};

} // namespace eng
