#include "vehicles/SelfDrivingTruck.h"

#include "driving/Driving.h"

#include "platform/core/Runtime.h"
#include "platform/core/TypeBuilder.h"
#include "platform/device/Device.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/store/Store.h"
#include "state/GameKeys.h"

#include <cmath>

eng::RigidBody* SelfDrivingTruck::body() const {
    return object().getComponent<eng::RigidBody>();
}

void SelfDrivingTruck::start() {
    store().set(key::stop, 1);
    if (eng::RigidBody* rb = body()) rb->setCenterOfMass({0.f, -0.3f, -0.5f});
    runtime().service<Driving>().offer(object(), *this, ControlRole::SelfDriving);
}

void SelfDrivingTruck::onDestroy() {
    if (auto* driving = runtime().findService<Driving>()) driving->withdraw(this);
}

// Its route is the road ahead: full drive while the trucks run, the brake once they stop.
void SelfDrivingTruck::fill(DriverInput& in) {
    const bool running = store().get(key::stop) == 1;
    in = {.throttle = running ? 1.f : 0.f, .gear = 1, .brake = !running || parked_};
}

void SelfDrivingTruck::fixedUpdate() {
    const DriverInput& in = runtime().service<Driving>().driverInput(object());
    const WheelSet set = wheelSet();
    raceOn = in.throttle > 0.f;
    steer = in.steer;
    set.steer(steer);
    power = in.drive() * enginePower * torqueScale;
    const eng::RigidBody* rb = body();
    brake = in.brake ? (rb ? rb->mass() : 0.f) * 3.f : 0.f;
    // The brake acts only at the speed limit or once it has stopped driving.
    if (speedKmh >= topSpeed || !raceOn) set.apply(brake, 0.f);
    else set.apply(0.f, power);
    speedKmh = std::abs(std::nearbyint(set.speedKmh()));
}

void SelfDrivingTruck::update() {
    if (eng::RigidBody* rb = body(); rb && rb->centerOfMass() != centerOfMass) rb->setCenterOfMass(centerOfMass);
    probeGround();
    const float turned = wheelSet().spin(time().deltaTime);
    if (raceOn) store().set(key::Rotatespeed, turned);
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
