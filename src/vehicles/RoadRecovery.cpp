/*
 * Keeps note of the last good place on the road and puts the truck back there when it is lost.
 * start() seeds that place, builds the road's centre line and collects the wheels, so it has to
 * run before update(). An unpaused frame without the R key first renews the place if the truck
 * stands well, then checks lean, depth and distance against it. Those checks, the key and the
 * exposed operation all end in resetToRoad(), which clears the timers and charges the penalty.
 */
#include "vehicles/RoadRecovery.h"

#include "run/LevelRun.h"

#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeBuilder.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWheel.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/MeshHolder.h"

#include <cmath>
#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <string_view>

void RoadRecovery::describe(eng::TypeBuilder<RoadRecovery>& t) {
    t.field("fallDepth", &RoadRecovery::fallDepth)
        .field("overturnedAfter", &RoadRecovery::overturnedAfter)
        .field("strayedAfter", &RoadRecovery::strayedAfter)
        .field("penaltySeconds", &RoadRecovery::penaltySeconds);
    t.op("resetToRoad", &RoadRecovery::resetToRoad);
}
ENG_REGISTER_COMPONENT(RoadRecovery, "RoadRecovery");

namespace {

// What the levels name the solid surfaces a truck may be set back onto.
bool roadSurface(const eng::Collider* c) {
    if (!c) return false;
    const std::string_view name = c->object().name();
    // Only the start of the name counts, and case matters: "Road_02" passes, "OldRoad" does not.
    return name.starts_with("Road") || name.starts_with("Bridge") || name.starts_with("Deck");
}

} // namespace

void RoadRecovery::start() {
    // The start place is safe until the road gives a later one.
    safePosition_ = transform().position();
    safeRotation_ = transform().rotation();
    // The asphalt is drawn on the ground, not solid of its own: its centre line tells where it lies.
    roadLine_ = {};
    if (const eng::SceneObject* road = runtime().find("Road"))
        if (const auto* mesh = road->getComponent<eng::MeshHolder>();
            mesh && mesh->recipe.value("shape", "") == "road") {
            const glm::vec3 at = road->transform().position();
            std::vector<glm::vec2> line;
            // Points are offsets from the road object's position; its rotation and scale are not
            // applied. With the object at x 10, z 5, the point [2, 0, 3] becomes (12, 8). Entries
            // without exactly three parts are skipped.
            for (const auto& p : mesh->recipe.value("points", nlohmann::json::array()))
                if (p.is_array() && p.size() == 3) line.push_back({at.x + p[0].get<float>(), at.z + p[2].get<float>()});
            roadLine_ = RoadLine(std::move(line), 0.5f * mesh->recipe.value("width", 0.f));
        }
    // The wheels are asked every frame; the truck's parts stay as loaded.
    wheels_.clear();
    for (eng::PhysicsWheel* w : object().getComponentsInChildren<eng::PhysicsWheel>(true)) wheels_.emplace_back(w);
}

bool RoadRecovery::overRoadLine() const {
    const glm::vec3 at = transform().position();
    return roadLine_.covers({at.x, at.z});
}

bool RoadRecovery::onRoad() const {
    int grounded = 0, onRoad = 0;
    for (const auto& ref : wheels_) {
        const eng::PhysicsWheel* w = ref.get();
        if (!w || !w->object().activeInHierarchy()) continue;
        eng::WheelHit hit;
        if (!w->getGroundHit(hit)) continue;
        ++grounded;
        if (roadSurface(hit.collider)) ++onRoad;
    }
    // Three wheels on named surfaces are enough alone; three on ground of any kind count only with
    // the truck's position over the drawn road.
    return onRoad >= 3 || (grounded >= 3 && overRoadLine());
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
    // Comes before the checks, so that depth and distance are measured from the newest place. An
    // up of 0.8 allows a lean of about 37 degrees.
    if (up > 0.8f && onRoad()) remember();
    overturned_ = up < 0.3f ? overturned_ + dt : 0.f;
    // strayed() comes last and is skipped when an earlier test holds; the reset zeroes its timer
    // anyway.
    if (overturned_ >= overturnedAfter || transform().position().y < safePosition_.y - fallDepth || strayed(dt))
        resetToRoad();
}

bool RoadRecovery::strayed(float dt) {
    const auto* run = runtime().findService<LevelRun>();
    if (!run || !run->begun()) return false;
    const glm::vec3 away = transform().position() - safePosition_;
    const float bound = run->bound();
    // Compares squares and ignores height: with a bound of 50, being 30 off in x and 45 in z gives
    // 2925 against 2500, so time adds up. One frame back inside starts the count again.
    strayed_ = away.x * away.x + away.z * away.z > bound * bound ? strayed_ + dt : 0.f;
    return strayed_ >= strayedAfter;
}

void RoadRecovery::resetToRoad() {
    overturned_ = strayed_ = 0.f;
    ++resets_;
    transform().setPosition(safePosition_ + glm::vec3(0.f, 0.5f, 0.f));
    transform().setRotation(safeRotation_);
    if (auto* body = object().getComponent<eng::RigidBody>()) {
        // Without this the truck would keep the speed of its fall or slide after the move.
        body->setVelocity(glm::vec3(0.f));
        body->setAngularVelocity(glm::vec3(0.f));
    }
    if (auto* run = runtime().findService<LevelRun>()) run->penalise(penaltySeconds);
}
