/*
 * Drives a truck along its markers by acting as its own driver. start() offers the truck to the
 * Driving service; fill() answers with throttle, brake and steering, and fixedUpdate() reads the
 * input back from that service and turns it into wheel torques. update() keeps the centre of mass,
 * turns the wheels and probes the ground for tagged objects. The stored key "stop" is shared by
 * these trucks: 1 lets them run, and the 0 written by finish() makes each one's fill() brake.
 */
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

#include <algorithm>
#include <cmath>

#include <glm/trigonometric.hpp>

eng::RigidBody* SelfDrivingTruck::body() const {
    return object().getComponent<eng::RigidBody>();
}

void SelfDrivingTruck::start() {
    // Every truck that starts writes 1 again, which also lets the others run.
    store().set(key::stop, 1);
    if (eng::RigidBody* rb = body()) rb->setCenterOfMass({0.f, -0.3f, -0.5f});
    runtime().service<Driving>().offer(object(), *this, ControlRole::SelfDriving);
}

void SelfDrivingTruck::onDestroy() {
    // The service may already be gone, hence the lookup that can come back empty.
    if (auto* driving = runtime().findService<Driving>()) driving->withdraw(this);
}

namespace {
constexpr float kReach = 8.f;       // m from a marker at which it steers for the next
constexpr float kTruckGap = 8.f;    // m from its centre to a truck it stops for
constexpr float kBraking = 5.f;     // m/s² it can count on to stop
constexpr float kLookHeight = 1.2f; // a truck's body, above the road
} // namespace

// Full drive along its route while the trucks run, the brake once they stop,
// at the end of its route, or before a truck in its way.
void SelfDrivingTruck::fill(DriverInput& in) {
    // Has to come before arrived() is asked: it may move `waypoint` past the last marker, and the
    // truck then brakes in this same call.
    const float steerTo = routeSteer();
    const bool running = store().get(key::stop) == 1 && !arrived();
    const bool held = running && truckInTheWay();
    in = {.throttle = running && !held ? 1.f : 0.f, .gear = 1, .brake = !running || held || parked_, .steer = steerTo};
}

// Degrees toward the marker it heads for, passing on to the next once near
// it or past it; straight ahead without a route or after its end.
float SelfDrivingTruck::routeSteer() {
    const eng::Transform& t = transform();
    // At most one pass over the route, so a looping route whose markers are all missing or near
    // still ends, with the wheels straight.
    for (size_t tries = 0; tries < route.size() && !arrived(); ++tries) {
        // Wraps a looping route: with 4 markers, 4 becomes 0.
        waypoint %= int(route.size());
        const eng::SceneObject* point = route[size_t(waypoint)].get();
        if (point) {
            const glm::vec3 local = t.inverseTransformPoint(point->transform().position());
            const float away = std::hypot(local.x, local.z);
            // A marker behind counts as passed within 16 m: one 10 m back is skipped, one 20 m
            // back is still steered for. A marker 5 m right and 10 m ahead lies at 26.6 degrees,
            // which the default maxSteer cuts to 25.
            if (away > kReach && (local.z > 0.f || away > 2.f * kReach))
                return std::clamp(glm::degrees(std::atan2(local.x, local.z)), -maxSteer, maxSteer);
        }
        ++waypoint;
    }
    return 0.f;
}

bool SelfDrivingTruck::truckInTheWay() const {
    const eng::Transform& t = transform();
    const float speed = speedKmh / 3.6f;
    // Braking distance v² / 2a plus the gap: 72 km/h is 20 m/s, so 400 / 10 + 8 = 48 m. At rest
    // the ray is still 8 m long, which keeps the truck held behind a standing one.
    const float stopping = speed * speed / (2.f * kBraking) + kTruckGap;
    eng::RaycastHit hit;
    const glm::vec3 from = t.position() + t.up() * kLookHeight;
    if (!runtime().service<eng::PhysicsWorld>().raycast(from, t.forward(), hit, stopping, eng::PhysicsWorld::kAllLayers,
                                                        eng::TriggerHits::Ignore) ||
        !hit.object)
        return false;
    // The tag may sit on the object with the rigid body or on the part that was hit, so both are
    // asked.
    const eng::SceneObject* body = hit.rigidBody ? &hit.rigidBody->object() : hit.object.get();
    return body->compareTag("Truck") || hit.object->compareTag("Truck");
}

void SelfDrivingTruck::fixedUpdate() {
    const DriverInput& in = runtime().service<Driving>().driverInput(object());
    const WheelSet set = wheelSet();
    raceOn = in.throttle > 0.f;
    steer = in.steer;
    set.steer(steer);
    power = in.drive() * enginePower * torqueScale;
    const eng::RigidBody* rb = body();
    // Scales with mass, so 2000 kg gives 6000 N·m; without a body there is no brake torque.
    brake = in.brake ? (rb ? rb->mass() : 0.f) * 3.f : 0.f;
    // The brake acts only at the speed limit or once it has stopped driving.
    if (speedKmh >= topSpeed || !raceOn) set.apply(brake, 0.f);
    else set.apply(0.f, power);
    // Measured after the torques are set, so the limit above is tested against the speed of the
    // previous step.
    speedKmh = std::abs(std::nearbyint(set.speedKmh()));
}

void SelfDrivingTruck::update() {
    if (eng::RigidBody* rb = body(); rb && rb->centerOfMass() != centerOfMass) rb->setCenterOfMass(centerOfMass);
    probeGround();
    const float turned = wheelSet().spin(time().deltaTime);
    if (raceOn) store().set(key::Rotatespeed, turned);
}

// Stops the other self-driving trucks through the shared key, but freezes only this one: a
// kinematic body is no longer moved by forces.
void SelfDrivingTruck::finish() {
    store().set(key::stop, 0);
    if (eng::RigidBody* rb = body()) rb->setKinematic(true);
}

void SelfDrivingTruck::probeGround() {
    const eng::Transform& t = transform();
    eng::RaycastHit hit;
    if (!runtime().service<eng::PhysicsWorld>().raycast(t.position(), -t.up(), hit) || !hit.object) return;
    eng::SceneObject& o = *hit.object;
    // The nearest object under the truck decides: a start marker is switched off, an end marker
    // finishes the drive, and a trash can has its parent switched off.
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
        // Keeps the brake asked for even if the key "stop" goes back to 1, until releaseBrake().
        applyBrake();
        finish();
        log().info("snow hit");
    }
}

void SelfDrivingTruck::describe(eng::TypeBuilder<SelfDrivingTruck>& t) {
    // The quoted names are separate from the member names: "busSpeed" is speedKmh, and
    // "applyBreak" below calls applyBrake().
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
        .field("route", &SelfDrivingTruck::route)
        .field("waypoint", &SelfDrivingTruck::waypoint)
        .field("loop", &SelfDrivingTruck::loop)
        .field("torqueScale", &SelfDrivingTruck::torqueScale);
    t.op("applyBreak", &SelfDrivingTruck::applyBrake).op("releaseBreak", &SelfDrivingTruck::releaseBrake);
}

ENG_REGISTER_COMPONENT(SelfDrivingTruck, "driveAuto");
