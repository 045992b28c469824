/*
 * Drives a traffic car from marker to marker and ends the level after it hits the truck. Each
 * update() takes the current marker, asks mayMove() whether the way is clear and lets move() set
 * pace and heading. Entering the marker's trigger advances the index that the next update() reads.
 * A collision with the truck sets the shared halt and pausetouch states, then starts a delayed
 * crash.
 */
#include "traffic/WaypointCar.h"

#include "run/LevelRun.h"

#include "platform/core/Runtime.h"
#include "platform/core/TypeBuilder.h"
#include "platform/device/Device.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/store/Store.h"
#include "state/GameKeys.h"

#include <algorithm>
#include <cmath>

void WaypointCar::start() {}

void WaypointCar::update() {
    moved_ = false;
    if (target.empty()) return;
    if (waypoint < 0 || size_t(waypoint) >= target.size()) waypoint = 0;
    temp = target[size_t(waypoint)];
    eng::RigidBody* rb = object().getComponent<eng::RigidBody>();
    if (rb) rb->setDrag(0.f);
    // A negative pace means not yet set: the car begins at full speed instead of gathering it from
    // rest.
    if (pace_ < 0.f) pace_ = speed;
    // A blocked car skips move(), so it stops at once and keeps its pace for when the way clears.
    if (arrived_ || !mayMove()) return;
    move(time().deltaTime);
}

bool WaypointCar::mayMove() {
    const eng::Transform& t = transform();
    eng::RaycastHit hit;
    // Route markers and other volumes neither block the car nor hide what stands behind them.
    const glm::vec3 from = t.position() + glm::vec3(0.f, kLookHeight, 0.f);
    if (!runtime().service<eng::PhysicsWorld>().raycast(from, t.forward(), hit, kLookAhead,
                                                        eng::PhysicsWorld::kAllLayers, eng::TriggerHits::Ignore)) {
        blocker_ = {};
        return store().get(key::pausetouch) == 0;
    }
    if (!hit.object) return true;
    if (hit.object->compareTag("Collider") || hit.object->compareTag("traffic")) {
        // Said when the car stops for it, not on every frame it waits.
        if (hit.object != blocker_) log().info(hit.object->name());
        blocker_ = hit.object;
        return false;
    }
    blocker_ = {};
    return true;
}

float WaypointCar::safeSpeed() const {
    const eng::Transform& t = transform();
    // Braking distance v² / 2a plus the gap: at 12 m/s this is 144 / 12 + 6 = 18 m, and the ray
    // reaches 1 m further.
    const float stopping = speed * speed / (2.f * kBraking) + kTruckGap;
    eng::RaycastHit hit;
    const glm::vec3 from = t.position() + glm::vec3(0.f, kTruckLookHeight, 0.f);
    if (!runtime().service<eng::PhysicsWorld>().raycast(from, t.forward(), hit, stopping + 1.f,
                                                        eng::PhysicsWorld::kAllLayers, eng::TriggerHits::Ignore) ||
        !hit.object)
        return speed;
    // The tag may sit on the rigid body's object or on the part that was hit, so either counts.
    eng::SceneObject* body = hit.rigidBody ? &hit.rigidBody->object() : hit.object.get();
    if (!body->compareTag("Truck") && !hit.object->compareTag("Truck")) return speed;
    const float room = std::max(0.f, hit.distance - kTruckGap);
    // The braking formula solved for speed: a truck 9 m away leaves 3 m of room and allows 6 m/s;
    // at 6 m or nearer the result is 0.
    return std::min(speed, std::sqrt(2.f * kBraking * room));
}

void WaypointCar::move(float dt) {
    if (!temp) return;
    const float want = safeSpeed();
    // Changes the pace gradually without passing the wanted speed: in 0.1 s, 10 m/s can drop to
    // 9.4 and 5 m/s can rise to 5.3.
    pace_ = want < pace_ ? std::max(want, pace_ - kBraking * dt) : std::min(want, pace_ + kAcceleration * dt);
    if (pace_ <= 0.f) return;
    eng::Transform& t = transform();
    const glm::vec3 to = temp->transform().position() - t.position();
    // A marker at the car's own position gives no direction, so the last heading stays.
    if (glm::length(to) > 1e-6f) rotation = eng::lookRotation(to);
    // A 0.02 s frame covers 4% of the remaining turn; the clamp keeps a long frame from turning
    // past the marker.
    t.setRotation(glm::slerp(t.rotation(), rotation, glm::clamp(2.f * dt, 0.f, 1.f)));
    t.translate({0.f, 0.f, pace_ * dt}, eng::Space::Self);
    moved_ = true;
}

void WaypointCar::onTriggerEnter(eng::Collider& other) {
    // The cast makes a negative index huge, so this test rejects it too.
    if (target.empty() || size_t(waypoint) >= target.size()) return;
    eng::SceneObject* current = target[size_t(waypoint)].get();
    if (!current || !other.object().transform().isChildOf(current->transform())) return;
    if (!loop && size_t(waypoint) + 1 == target.size()) {
        arrived_ = true;
        return;
    }
    waypoint = (waypoint + 1) % int(target.size());
    if (eng::SceneObject* next = target[size_t(waypoint)].get()) next->setActive(true);
}

void WaypointCar::onCollisionEnter(const eng::Collision& collision) {
    if (crashed_ || !collision.object || !collision.object->compareTag("Truck")) return;
    // Set first so that further contacts with the truck cannot start a second crash routine.
    crashed_ = true;
    log().info("Hit with Truck");
    device().vibrate();
    eng::Store& s = store();
    runtime().service<LevelRun>().setHalt(Halt::TrafficCrash, true);
    if (eng::RigidBody* rb = object().getComponent<eng::RigidBody>()) rb->setKinematic(true);
    s.set(key::pausetouch, 1);
    startRoutine("WaitYar", crashAfterImpact());
}

eng::Routine WaypointCar::crashAfterImpact() {
    co_await eng::WaitSeconds{1.f};
    log().info("wait");
    runtime().service<LevelRun>().crash();
}

void WaypointCar::describe(eng::TypeBuilder<WaypointCar>& t) {
    t.field("speed", &WaypointCar::speed)
        .field("waypoint", &WaypointCar::waypoint)
        .field("loop", &WaypointCar::loop)
        .field("target", &WaypointCar::target)
        .field("rotation", &WaypointCar::rotation)
        .field("temp", &WaypointCar::temp);
}

ENG_REGISTER_COMPONENT(WaypointCar, "waypoints");
