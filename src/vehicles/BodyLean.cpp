#include "vehicles/BodyLean.h"

#include "platform/core/Runtime.h"
#include "platform/core/TypeBuilder.h"
#include "platform/physics/RigidBody.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

namespace {
constexpr float kGravity = 9.81f;
}

void BodyLean::describe(eng::TypeBuilder<BodyLean>& t) {
    t.field("parts", &BodyLean::parts)
        .field("rollPerG", &BodyLean::rollPerG)
        .field("pitchPerG", &BodyLean::pitchPerG)
        .field("maxRoll", &BodyLean::maxRoll)
        .field("maxPitch", &BodyLean::maxPitch)
        .field("frequency", &BodyLean::frequency)
        .field("damping", &BodyLean::damping);
}
ENG_REGISTER_COMPONENT(BodyLean, "BodyLean");

void BodyLean::start() {
    for (const eng::ObjectRef& p : parts)
        if (p) {
            rest_.push_back({p.get(), p->transform().localPosition(), p->transform().localRotation()});
            p->transform().setMovesOnItsOwn(true);
        }
}

void BodyLean::Sway::step(float target, float limit, float omega, float zeta, float dt) {
    // Semi-implicit: steady at any step the physics takes.
    speed += (omega * omega * (target - angle) - 2.f * zeta * omega * speed) * dt;
    angle += speed * dt;
    if (std::abs(angle) > limit) {
        angle = std::clamp(angle, -limit, limit);
        speed = 0.f;
    }
}

void BodyLean::fixedUpdate() {
    const eng::RigidBody* body = object().getComponent<eng::RigidBody>();
    const float dt = time().fixedDeltaTime;
    if (!body || dt <= 0.f) return;
    const glm::vec3 v = body->velocity();
    glm::vec3 a(0.f);
    if (measured_) a = transform().inverseTransformDirection((v - lastVelocity_) / dt);
    lastVelocity_ = v;
    measured_ = true;
    // The sprung body leans against the acceleration: away from the turn's
    // centre (x is right), back under acceleration and forward under braking (z is forward).
    const float omega = 2.f * glm::pi<float>() * frequency;
    roll_.step(std::clamp(-a.x / kGravity * rollPerG, -maxRoll, maxRoll), maxRoll, omega, damping, dt);
    pitch_.step(std::clamp(-a.z / kGravity * pitchPerG, -maxPitch, maxPitch), maxPitch, omega, damping, dt);
    place();
}

void BodyLean::place() {
    if (rest_.empty()) return;
    const glm::vec3 pivot = rest_.front().position;
    // Roll about the forward axis (right side down for a positive roll), pitch about the right axis (nose down).
    const glm::quat lean = glm::angleAxis(glm::radians(-roll_.angle), glm::vec3(0.f, 0.f, 1.f)) *
                           glm::angleAxis(glm::radians(pitch_.angle), glm::vec3(1.f, 0.f, 0.f));
    for (const Rest& r : rest_) {
        r.part->transform().setLocalPosition(pivot + lean * (r.position - pivot));
        r.part->transform().setLocalRotation(lean * r.rotation);
    }
}
