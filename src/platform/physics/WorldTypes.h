#pragma once
// The world's bookkeeping behind the components; used inside the physics folder only.
#include <btBulletDynamicsCommon.h>
#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <vector>

namespace eng {

class SceneObject;
class Collider;
class RigidBody;
class PhysicsWheel;
class MeshCollider;
struct Entity;

// What a Bullet object's user index says it is.
enum class BtKind { Entity = 1, Trigger = 2 };

// One collider of an entity: a child of the entity's compound, or a trigger
// with a collision object of its own that follows the entity.
struct Part {
    Collider* collider = nullptr;
    Entity* entity = nullptr;
    std::unique_ptr<btCollisionShape> shape;
    btTransform local = btTransform::getIdentity(); // in the entity object's frame
    glm::vec3 scale{1.f};
    int child = -1; // compound index; -1 for a trigger
    std::unique_ptr<btCollisionObject> trigger;
    int layer = 0;
    bool onOtherObject = false;  // the collider sits on a child object
    glm::vec3 seenPosition{NAN}; // that object's local values when last checked
    glm::quat seenRotation{NAN, NAN, NAN, NAN};
    PhysicsWheel* wheel = nullptr;
    MeshCollider* mesh = nullptr;
};

// Wheel bookkeeping: its mount in the entity object's frame.
struct WheelMount {
    PhysicsWheel* wheel = nullptr;
    Part* part = nullptr;
    btTransform mount = btTransform::getIdentity();
    float shownCompression = -1.f; // wheel shape placed for this compression and steer
    float shownSteer = 0.f;
};

// A transform's local values.
struct LocalPose {
    glm::vec3 position{0.f};
    glm::quat rotation{1.f, 0.f, 0.f, 0.f};
    glm::vec3 scale{1.f};
};

// A body (RigidBody with its colliders) or an object's static colliders.
struct Entity {
    SceneObject* object = nullptr;
    RigidBody* body = nullptr;
    bool scriptMoved = false; // static colliders that a script moves act as kinematic
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btEmptyShape> empty;
    std::unique_ptr<btRigidBody> rb;
    std::vector<std::unique_ptr<Part>> parts;
    std::vector<Part*> solids; // by compound index
    std::vector<WheelMount> wheels;
    glm::vec3 com{0.f}; // centre of mass in the object's frame
    glm::vec3 pos{0.f}; // object pose last pushed or read back
    glm::quat rot{1.f, 0.f, 0.f, 0.f};
    glm::vec3 lastPos{0.f}; // the pose before the last step, which pictures interpolate from
    glm::quat lastRot{1.f, 0.f, 0.f, 0.f};
    glm::vec3 scale{1.f};
    // A child object's world pose is worked out through its parents: the local values of
    // its transform and each parent's, and the synced pose they gave, tell a later sync
    // that nothing moved without working it out again.
    std::vector<LocalPose> seenChain;
    LocalPose seenPose;
    bool hasChildObjects = false;
    bool hasMeshes = false;
    bool hasTriggers = false;
    bool inWorld = false;
    btVector3 preVelocity{0, 0, 0};
    int group = 0, mask = 0;

    bool dynamic() const;
    bool kinematic() const { return !dynamic() && (body || scriptMoved); }
    // Entity frame (object pose) to Bullet body frame (centre of mass).
    btTransform comShift() const { return btTransform(btQuaternion::getIdentity(), btVector3(com.x, com.y, com.z)); }
};

} // namespace eng
