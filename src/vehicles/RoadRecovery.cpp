#include "vehicles/RoadRecovery.h"

#include "run/LevelRun.h"

#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeBuilder.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWheel.h"
#include "platform/physics/RigidBody.h"

#include <cmath>
#include <string_view>

void RoadRecovery::describe(eng::TypeBuilder<RoadRecovery>& t) {
    t.field("fallDepth", &RoadRecovery::fallDepth)
        .field("overturnedAfter", &RoadRecovery::overturnedAfter)
        .field("penaltySeconds", &RoadRecovery::penaltySeconds);
    t.op("resetToRoad", &RoadRecovery::resetToRoad);
}
ENG_REGISTER_COMPONENT(RoadRecovery, "RoadRecovery");

namespace {

// What the levels name the surfaces a truck may be set back onto.
bool roadSurface(const eng::Collider* c) {
    if (!c) return false;
    const std::string_view name = c->object().name();
    return name.starts_with("Road") || name.starts_with("Bridge") || name.starts_with("Deck");
}

} // namespace

void RoadRecovery::start() {
    // The start place is safe until the road gives a later one.
    safePosition_ = transform().position();
    safeRotation_ = transform().rotation();
}

bool RoadRecovery::onRoad() const {
    int onRoad = 0;
    for (const eng::PhysicsWheel* w : object().getComponentsInChildren<eng::PhysicsWheel>()) {
        eng::WheelHit hit;
        if (w->getGroundHit(hit) && roadSurface(hit.collider)) ++onRoad;
    }
    return onRoad >= 3;
}

void RoadRecovery::remember() {
    safePosition_ = transform().position();
    // Facing as it was, level.
    const glm::vec3 f = transform().forward();
    safeRotation_ = glm::quat(glm::vec3(0.f, std::atan2(f.x, f.z), 0.f));
}

void RoadRecovery::update() {
    const float dt = time().deltaTime;
    if (dt <= 0.f) return; // paused
    if (input().keyDown(eng::keys::R)) {
        resetToRoad();
        return;
    }
    const float up = transform().up().y;
    if (up > 0.8f && onRoad()) remember();
    overturned_ = up < 0.3f ? overturned_ + dt : 0.f;
    if (overturned_ >= overturnedAfter || transform().position().y < safePosition_.y - fallDepth) resetToRoad();
}

void RoadRecovery::resetToRoad() {
    overturned_ = 0.f;
    ++resets_;
    transform().setPosition(safePosition_ + glm::vec3(0.f, 0.5f, 0.f));
    transform().setRotation(safeRotation_);
    if (auto* body = object().getComponent<eng::RigidBody>()) {
        body->setVelocity(glm::vec3(0.f));
        body->setAngularVelocity(glm::vec3(0.f));
    }
    if (auto* run = runtime().findService<LevelRun>()) run->penalise(penaltySeconds);
}
