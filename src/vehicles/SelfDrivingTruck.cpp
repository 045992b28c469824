#include "vehicles/SelfDrivingTruck.h"

#include "platform/core/Runtime.h"
#include "platform/core/TypeBuilder.h"
#include "platform/device/Device.h"
#include "platform/input/Input.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsWheel.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/store/Store.h"
#include "state/GameKeys.h"

#include <cmath>

namespace {
constexpr int kAllWheels[] = {0, 1, 2, 3};
constexpr int kDrivenWheels[] = {2, 3};
constexpr int kFrontWheels[] = {0, 1};
constexpr int kWheelMeshes[] = {4, 5, 6, 7};
constexpr int kSteeringPivots[] = {8, 9};
} // namespace

eng::RigidBody* SelfDrivingTruck::body() const {
    return object().getComponent<eng::RigidBody>();
}

eng::SceneObject* SelfDrivingTruck::getWheel(int n) const {
    if (n < 0 || size_t(n) >= wheels.size()) return nullptr;
    return wheels[size_t(n)].get();
}

eng::PhysicsWheel* SelfDrivingTruck::GetCollider(int n) const {
    eng::SceneObject* o = getWheel(n);
    return o ? o->getComponent<eng::PhysicsWheel>() : nullptr;
}

void SelfDrivingTruck::applyBrake() {
    eng::RigidBody* rb = body();
    brake = (rb ? rb->mass() : 0.f) * 3.f;
}

void SelfDrivingTruck::releaseBrake() {
    brake = 0.f;
}

void SelfDrivingTruck::start() {
    store().set(key::stop, 1);
    if (eng::RigidBody* rb = body()) rb->setCenterOfMass({0.f, -0.3f, -0.5f});
}

void SelfDrivingTruck::update() {
    const int stop = store().get(key::stop);
    if (stop == 1) drive();
    else if (stop == 0) stand();
    if (eng::RigidBody* rb = body(); rb && rb->centerOfMass() != centerOfMass) rb->setCenterOfMass(centerOfMass);
    probeGround();
    power = enginePower;
    const eng::Input& in = input();
    steer = in.axis("Horizontal") * maxSteer;
    if (in.key(eng::keys::Space)) applyBrake();
    else brake = 0.f;
    for (int n : kFrontWheels)
        if (eng::PhysicsWheel* w = GetCollider(n)) w->steerAngle = steer;
    for (int n : kSteeringPivots)
        if (eng::SceneObject* o = getWheel(n)) o->transform().setLocalEulerAngles({0.f, steer, 0.f});
    // The command that reaches the physics step: the brake acts only at the speed limit.
    if (speedKmh >= topSpeed) setTorques(brake, 0.f);
    else setTorques(0.f, power);
}

void SelfDrivingTruck::drive() {
    raceOn = true;
    enginePower = 12.f;
    power = 12.f;
    eng::PhysicsWheel* speedWheel = GetCollider(2);
    const float rpm = speedWheel ? speedWheel->rpm() : 0.f;
    const float turned = rpm * 6.f * time().deltaTime;
    for (int n : kWheelMeshes)
        if (eng::SceneObject* o = getWheel(n)) o->transform().rotate({turned, 0.f, 0.f}, eng::Space::Self);
    eng::PhysicsWheel* other = GetCollider(3);
    store().set(key::Rotatespeed, (other ? other->rpm() : 0.f) * 6.f * time().deltaTime);
    speedKmh = speedWheel ? std::abs(std::nearbyint(speedWheel->radius() * 6.f * rpm * 60.f / 1000.f)) : 0.f;
    setTorques(0.f, power);
}

void SelfDrivingTruck::stand() {
    raceOn = false;
    enginePower = 0.f;
    power = 0.f;
    setTorques(brake, 0.f);
}

void SelfDrivingTruck::setTorques(float brakeTorque, float motorTorque) {
    for (int n : kAllWheels)
        if (eng::PhysicsWheel* w = GetCollider(n)) w->brakeTorque = brakeTorque;
    for (int n : kDrivenWheels)
        if (eng::PhysicsWheel* w = GetCollider(n)) w->motorTorque = motorTorque * torqueScale;
}

void SelfDrivingTruck::finish() {
    store().set(key::stop, 0);
    if (eng::RigidBody* rb = body()) rb->setKinematic(true);
}

void SelfDrivingTruck::probeGround() {
    const eng::Transform& t = transform();
    eng::RaycastHit hit;
    if (!runtime().service<eng::PhysicsWorld>().raycast(t.position(), -t.up(), hit) || !hit.object) return;
    eng::SceneObject& o = *hit.object;
    if (o.compareTag("startPosition")) o.setActive(false);
    else if (o.compareTag("endPosition")) finish();
    else if (o.compareTag("trashCan"))
        if (eng::Transform* p = o.transform().parent()) p->object().setActive(false);
}

void SelfDrivingTruck::onCollisionEnter(const eng::Collision& collision) {
    if (!collision.object) return;
    if (collision.object->compareTag("Hardle")) {
        device().vibrate();
        log().info("hardle");
    }
    if (collision.object->compareTag("endPosition")) {
        applyBrake();
        raceOn = false;
        finish();
        log().info("snow hit");
    }
}

void SelfDrivingTruck::describe(eng::TypeBuilder<SelfDrivingTruck>& t) {
    t.field("wheels", &SelfDrivingTruck::wheels)
        .field("enginePower", &SelfDrivingTruck::enginePower)
        .field("power", &SelfDrivingTruck::power)
        .field("brake", &SelfDrivingTruck::brake)
        .field("steer", &SelfDrivingTruck::steer)
        .field("maxSteer", &SelfDrivingTruck::maxSteer)
        .field("busSpeed", &SelfDrivingTruck::speedKmh)
        .field("topSpeed", &SelfDrivingTruck::topSpeed)
        .field("raceOn", &SelfDrivingTruck::raceOn)
        .field("centerOfMass", &SelfDrivingTruck::centerOfMass)
        .field("torqueScale", &SelfDrivingTruck::torqueScale);
    t.op("applyBreak", &SelfDrivingTruck::applyBrake).op("releaseBreak", &SelfDrivingTruck::releaseBrake);
}

ENG_REGISTER_COMPONENT(SelfDrivingTruck, "driveAuto");
