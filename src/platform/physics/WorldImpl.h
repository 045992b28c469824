#pragma once
// Inside of the physics world; used inside the physics folder only.
#include "platform/physics/ContactTracker.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/WorldTypes.h"

#include <array>
#include <btBulletDynamicsCommon.h>
#include <unordered_map>
#include <vector>

namespace eng {

class DrawPoses;
class FixedJoint;

struct JointEntry {
    FixedJoint* joint = nullptr;
    Entity* a = nullptr;
    Entity* b = nullptr;
    std::unique_ptr<btFixedConstraint> constraint;
    btTransform relative; // the body object's pose in the partner object's frame
    btTransform pivot;    // the joint object's pose in the body object's frame
};

struct PhysicsWorld::Impl {
    explicit Impl(PhysicsWorld& owner);
    ~Impl();

    // --- structure ---
    void markDirty(SceneObject* key);
    void processDirty();
    void rebuild(SceneObject* key);
    void deleteEntity(Entity* e);
    void removeFromWorld(Entity& e);
    void addToWorld(Entity& e);
    void buildParts(Entity& e, const std::vector<Collider*>& colliders);
    void buildBody(Entity& e);
    void detach(Collider& c);
    void applyBodySettings(Entity& e, bool stop = false);
    void applyFlags(Entity& e);
    btTransform childTransform(const Entity& e, const Part& p) const;
    btTransform wheelShapeTransform(const WheelMount& m) const;
    void updateWheelShapes(Entity& e);
    void setCenter(Entity& e, const glm::vec3& com);
    void updateChildTransforms(Entity& e);
    void placeTriggers(Entity& e);
    std::vector<Collider*> collidersOf(SceneObject& key, RigidBody* body) const;
    SceneObject* keyOf(Collider& c) const;

    // --- joints ---
    void processJoints();
    void makeJoint(FixedJoint& j);
    void dropJoint(FixedJoint& j);
    void dropJoints(Entity* e);
    btTransform jointFrameA(const JointEntry& j) const;
    btTransform jointFrameB(const JointEntry& j) const;
    void refreshJointFrames(Entity& e);

    // --- per step ---
    void sync();
    void syncForQuery();
    void pushMoved(Entity& e);
    bool poseChanged(Entity& e, const glm::vec3& p, const glm::quat& q) const;
    void checkMeshes();
    void step(float dt);
    // Each moving body's pose between the last two steps, at the fraction of a step since the last.
    void publishDrawPoses(DrawPoses& poses, float fraction) const;
    void preTick(float dt);
    void readBack();

    // --- layers ---
    bool meets(int a, int b) const { return (meet[a & 31] >> (b & 31)) & 1u; }
    void refilterAll();

    PhysicsWorld& owner;
    Runtime& runtime;
    std::array<uint32_t, 32> meet{};
    glm::vec3 gravity{0.f, -9.81f, 0.f};

    // Pools sized for a level's contacts; Bullet allocates beyond them when they run out.
    static btDefaultCollisionConstructionInfo poolSizes() {
        btDefaultCollisionConstructionInfo info;
        info.m_defaultMaxPersistentManifoldPoolSize = 512;
        info.m_defaultMaxCollisionAlgorithmPoolSize = 512;
        return info;
    }
    btDefaultCollisionConfiguration config{poolSizes()};
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    std::unique_ptr<btOverlapFilterCallback> filter;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

    std::vector<std::unique_ptr<Entity>> entities;
    std::unordered_map<SceneObject*, Entity*> byObject;
    std::vector<SceneObject*> dirty;
    std::vector<std::unique_ptr<JointEntry>> joints;
    std::vector<FixedJoint*> pendingJoints;
    ContactTracker contacts;
    uint64_t serials = 0;
    long long syncedFrame = -1;
    bool structureDirty = false;
    bool forQuery = false; // a sync for a ray cast: bounds must be current now
    float stepDt = 0.02f;
};

} // namespace eng
