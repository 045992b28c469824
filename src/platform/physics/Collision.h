#pragma once
#include "platform/core/Ref.h"

#include <glm/vec3.hpp>
#include <vector>

namespace eng {

class SceneObject;
class Collider;
class RigidBody;

// One point where two colliders touch, as seen from the side that receives
// the event: thisCollider is its own collider (a PhysicsWheel when a wheel
// touched), otherCollider the other side's.
struct ContactPoint {
    glm::vec3 point{0.f};   // world position
    glm::vec3 normal{0.f};  // world, pointing from the other side towards this side
    float separation = 0.f; // negative while the colliders overlap
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

// A collision as delivered to onCollisionEnter of every behaviour on the
// objects of one side. The pointers are valid during the call only.
struct Collision {
    SceneObject* object = nullptr;  // the other side's object (its body's object, or the collider's)
    Collider* collider = nullptr;   // the other side's collider of the first contact
    RigidBody* rigidBody = nullptr; // the other side's body, if it has one
    // Velocity of the other side relative to this one just before the impact, m/s, world.
    glm::vec3 relativeVelocity{0.f};
    std::vector<ContactPoint> contacts;
};

} // namespace eng
