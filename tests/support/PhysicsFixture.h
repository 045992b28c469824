#pragma once
#include "support/TestRuntime.h"

#include "platform/core/Behaviour.h"
#include "platform/core/Runtime.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsWheel.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"

#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

// Records the physics events its object receives.
class PhysicsTestProbe : public eng::Behaviour {
public:
    struct Hit {
        std::string other;
        glm::vec3 relativeVelocity;
        std::vector<eng::ContactPoint> contacts;
    };
    std::vector<Hit> collisions;
    std::vector<std::string> enters, exits;

    void onCollisionEnter(const eng::Collision& c) override {
        collisions.push_back({c.object ? c.object->name() : "", c.relativeVelocity, c.contacts});
    }
    void onTriggerEnter(eng::Collider& c) override { enters.push_back(c.object().name()); }
    void onTriggerExit(eng::Collider& c) override { exits.push_back(c.object().name()); }

    static void describe(eng::TypeBuilder<PhysicsTestProbe>&) {}
};

// A flat world with the fixture truck (about 2 t on four wheels, 0.45 m
// radius) and helpers to drive it one fixed step at a time.
struct PhysicsScene {
    std::unique_ptr<eng::Runtime> rt = testing_support::makeTestRuntime();
    eng::PhysicsWorld& world = rt->service<eng::PhysicsWorld>();
    eng::SceneObject* truck = nullptr;
    eng::RigidBody* body = nullptr;
    eng::PhysicsWheel* wheel[4] = {}; // FL, FR, RL, RR

    static constexpr float kDt = 0.02f;

    eng::SceneObject& box(const std::string& name, const glm::vec3& pos, const glm::vec3& size, bool trigger = false,
                          int layer = 0) {
        eng::SceneObject& o = rt->createObject(name);
        o.setLayer(layer);
        o.transform().setPosition(pos);
        auto* c = o.addComponent<eng::BoxCollider>();
        c->setSize(size);
        c->setTrigger(trigger);
        return o;
    }

    void ground(const glm::vec3& size = {1000, 1, 1000}, float slopeDegrees = 0.f) {
        eng::SceneObject& g = box("Ground", {0, -0.5f, 0}, size);
        g.transform().setRotation(glm::angleAxis(glm::radians(slopeDegrees), glm::vec3(1, 0, 0)));
    }

    void spawnTruck(const glm::vec3& pos = {0, 1.35f, 0}, float yawDegrees = 0.f) {
        truck = rt->instantiatePrefab("PhysicsTruck");
        truck->transform().setPosition(pos);
        truck->transform().setRotation(glm::angleAxis(glm::radians(yawDegrees), glm::vec3(0, 1, 0)));
        body = truck->getComponent<eng::RigidBody>();
        const char* names[4] = {"FL", "FR", "RL", "RR"};
        for (int i = 0; i < 4; ++i)
            wheel[i] = truck->transform().find(names[i])->object().getComponent<eng::PhysicsWheel>();
    }

    PhysicsTestProbe& probe(eng::SceneObject& o) {
        auto* p = o.getComponent<PhysicsTestProbe>();
        return p ? *p : *o.addComponent<PhysicsTestProbe>();
    }

    void step(int n = 1) {
        for (int i = 0; i < n; ++i) rt->frame(kDt);
    }

    // Forward speed along the truck's heading, m/s.
    float speed() const { return glm::dot(body->velocity(), truck->transform().forward()); }
    // What the game reads as its speed, from the rear right wheel's spin.
    float speedKmh() const { return wheel[3]->radius() * 6.f * wheel[3]->rpm() * 60.f / 1000.f; }

    void drive(float motor, float brake = 0.f, float steer = 0.f) {
        for (int i = 0; i < 4; ++i) {
            wheel[i]->motorTorque = i >= 2 ? motor : 0.f;
            wheel[i]->brakeTorque = brake;
            wheel[i]->steerAngle = i < 2 ? steer : 0.f;
        }
    }

    // Holds a forward speed (m/s) with the motor alone, steering as given.
    void cruise(float target, float steer, int steps, float torque = 1500.f) {
        for (int i = 0; i < steps; ++i) {
            float s = speed();
            drive(std::abs(s) < std::abs(target) ? std::copysign(torque, target) : 0.f, 0.f, steer);
            step();
        }
    }

    // Gives both front wheels these friction curves.
    void setFrontGrip(const eng::FrictionCurve& forward, const eng::FrictionCurve& sideways) {
        for (int i : {0, 1}) {
            wheel[i]->setForwardFriction(forward);
            wheel[i]->setSidewaysFriction(sideways);
        }
    }

    // Reverses at 12 km/h on full lock for the given steps; the largest front
    // sideways slip seen after the first skip steps.
    float reverseOnFullLock(int steps, int skip = 0) {
        float slip = 0.f;
        for (int i = 0; i < steps; ++i) {
            cruise(-12.f / 3.6f, 25.f, 1, 1500.f);
            if (i >= skip) slip = std::max(slip, maxSidewaysSlip({0, 1}));
        }
        return slip;
    }

    float maxSidewaysSlip(std::initializer_list<int> which) const {
        float m = 0.f;
        for (int i : which) {
            eng::WheelHit h;
            if (wheel[i]->getGroundHit(h)) m = std::max(m, std::abs(h.sidewaysSlip));
        }
        return m;
    }
};
