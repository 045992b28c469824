/*
 * Moves a car along its own forward axis every frame and, while a flag is set, blends its rotation
 * toward that of a reference object. Entering a "signal" trigger sets the flag and leaving one
 * clears it, so the car keeps whatever heading it has reached by then. Without a reference object
 * it just drives straight.
 */
#include "traffic/TrafficCar.h"

#include "platform/core/Runtime.h"
#include "platform/core/TypeBuilder.h"
#include "platform/physics/Collider.h"

#include <glm/gtc/quaternion.hpp>

void TrafficCar::start() {
    // A yaw of 90 degrees makes this object's forward world +x; update reads the target heading
    // from it.
    if (tempobj) tempobj->transform().setEulerAngles({0.f, 90.f, 0.f});
}

void TrafficCar::update() {
    const float dt = time().deltaTime;
    transform().translate({0.f, 0.f, speed * dt}, eng::Space::Self);
    if (!turn || !tempobj) return;
    // A normalised linear blend: each frame closes 3 × dt of the remaining turn.
    glm::quat to = tempobj->transform().rotation();
    glm::quat from = transform().rotation();
    // q and -q are the same rotation; flipping the sign makes the blend take the shorter way
    // round.
    if (glm::dot(from, to) < 0.f) to = -to;
    // A dt of 0.02 blends by 0.06. The clamp stops a frame longer than a third of a second from
    // overshooting the target.
    transform().setRotation(glm::normalize(glm::lerp(from, to, glm::clamp(dt * 3.f, 0.f, 1.f))));
}

void TrafficCar::onTriggerEnter(eng::Collider& other) {
    if (!other.object().compareTag("signal")) return;
    log().info("Signal Start");
    turn = true;
}

void TrafficCar::onTriggerExit(eng::Collider& other) {
    if (!other.object().compareTag("signal")) return;
    log().info("Signal End");
    turn = false;
}

void TrafficCar::describe(eng::TypeBuilder<TrafficCar>& t) {
    t.field("speed", &TrafficCar::speed).field("tempobj", &TrafficCar::tempobj);
}

ENG_REGISTER_COMPONENT(TrafficCar, "Taffic");
