/*
 * Each update casts a ray down from the parent, then either hides the effect's renderers or moves,
 * spins and scales the effect at the hit point. The spin angle is kept between frames and stands
 * still while the effect is hidden.
 */
#include "helicopter/RotorWash.h"

#include "platform/core/Runtime.h"
#include "platform/core/Time.h"
#include "platform/core/TypeBuilder.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/MeshRenderer.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>

void RotorWash::describe(eng::TypeBuilder<RotorWash>& t) {
    t.field("range", &RotorWash::range)
        .field("spinSpeed", &RotorWash::spinSpeed)
        .field("fullScale", &RotorWash::fullScale);
}

void RotorWash::show(bool on) {
    for (eng::MeshRenderer* r : object().getComponentsInChildren<eng::MeshRenderer>()) r->enabled = on;
}

void RotorWash::update() {
    const eng::Transform* heli = transform().parent();
    // A positive range is also needed for the division by range below.
    if (!heli || range <= 0.f) return show(false);
    eng::RaycastHit hit;
    if (!runtime().service<eng::PhysicsWorld>().raycast(heli->position(), {0.f, -1.f, 0.f}, hit, range,
                                                        eng::PhysicsWorld::kAllLayers, eng::TriggerHits::Ignore))
        return show(false);
    show(true);
    spin_ = std::fmod(spin_ + spinSpeed * time().deltaTime, 360.f);
    // With range 100 and a hit at 25 the effect has 0.75 of its full size.
    float closeness = std::clamp(1.f - hit.distance / range, 0.f, 1.f);
    transform().setPosition(hit.point + glm::vec3(0.f, 0.05f, 0.f));
    transform().setRotation(glm::angleAxis(glm::radians(spin_), glm::vec3(0.f, 1.f, 0.f)));
    // The parent's scale does not touch the effect's size on the ground.
    glm::vec3 parentScale = heli->lossyScale();
    // Dividing by the parent's scale cancels it: under a parent scaled by 2, closeness 0.5 gives a
    // local scale of 0.25 and 0.5 in the world. The lower bound prevents a division by zero.
    transform().setLocalScale(fullScale * closeness / glm::max(parentScale, glm::vec3(1e-4f)));
}
