/*
 * Turns the slip of one wheel into sound and ground marks. Each frame update() ages the old marks,
 * reads the ground contact and asks the subclass for a ratio; from 1 upwards it reports to the
 * vehicle's voice and lays one quad. `skidding` and `lastPos` carry the strip from frame to frame.
 */
#include "vehicles/SkidEffect.h"

#include "traffic/TimedRemoval.h"
#include "vehicles/SkidVoice.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Runtime.h"
#include "platform/physics/PhysicsWheel.h"
#include "platform/render/MeshHolder.h"
#include "platform/render/MeshRenderer.h"

#include <algorithm>
#include <memory>

void SkidEffect::update() {
    fadeMarks();
    eng::PhysicsWheel* wheel = object().getComponent<eng::PhysicsWheel>();
    eng::WheelHit hit;
    if (wheel) wheel->getGroundHit(hit);
    currentFrictionValue = std::abs(hit.sidewaysSlip);
    // Without a wheel or a ground contact the ratio is 0, which ends the strip.
    const float ratio = wheel && hit.collider ? slipRatio(hit) : 0.f;
    const bool skid = ratio >= 1.f;
    if (skid) {
        sound(ratio);
        skidMesh(*wheel);
    } else {
        // Makes the next skid start a new strip instead of bridging the gap from the old contact.
        skidding = 0;
    }
}

void SkidEffect::sound(float ratio) {
    auto* source = skidClip ? skidClip->getComponent<eng::AudioSource>() : nullptr;
    if (!source) return;
    // A ratio of 2 gives 0.5 and 3 gives 1; harder slides go above 1 here.
    const float strength = (ratio - 1.f) / (kFullSlip - 1.f);
    SkidVoice::of(object()).report(strength, source->clip, source->volume, soundEmition);
}

void SkidEffect::skidMesh(const eng::PhysicsWheel& wheel) {
    eng::WheelHit hit;
    wheel.getGroundHit(hit);
    const glm::quat r = transform().rotation();
    auto corner = [&](float side) { return hit.point + r * glm::vec3(side * markWidth, 0.01f, 0.f); };
    std::array<glm::vec3, 4> v;
    // lastPos holds left, then right; swapping them keeps the corners in order around the quad.
    if (skidding != 0) v = {lastPos[1], lastPos[0], corner(-1.f), corner(1.f)};
    else {
        // A strip starts with a quad of no area: one frame of skidding shows nothing.
        v = {corner(1.f), corner(-1.f), corner(-1.f), corner(1.f)};
        skidding = 1;
    }
    lastPos = {v[2], v[3]};

    auto mesh = std::make_shared<eng::Mesh>();
    mesh->positions.assign(v.begin(), v.end());
    mesh->indices = {0, 1, 2, 2, 3, 0};
    mesh->uvs = {{1.f, 0.f}, {0.f, 0.f}, {0.f, 1.f}, {1.f, 1.f}};
    glm::vec3 n = glm::cross(v[1] - v[0], v[2] - v[0]);
    // If the first triangle has no area the second gives the normal, and failing that, straight
    // up.
    if (glm::length(n) < 1e-8f) n = glm::cross(v[2] - v[1], v[3] - v[1]);
    n = glm::length(n) > 1e-8f ? glm::normalize(n) : glm::vec3(0.f, 1.f, 0.f);
    mesh->normals.assign(4, n);

    eng::SceneObject& mark = runtime().createObject("Mark");
    mark.addComponent<eng::MeshHolder>()->setMesh(std::move(mesh));
    auto* renderer = mark.addComponent<eng::MeshRenderer>();
    renderer->material = skidMaterial;
    renderer->castShadows = false;
    mark.addComponent<TimedRemoval>()->destroyAfter = kMarkLifetime;
    marks_.push_back({eng::ObjectRef(&mark), 0.f});
}

void SkidEffect::fadeMarks() {
    const float dt = time().deltaTime;
    // Removed marks must go first, since the loop below uses each object unchecked.
    std::erase_if(marks_, [](const Mark& m) { return !m.object; });
    for (Mark& m : marks_) {
        m.age += dt;
        if (auto* renderer = m.object->getComponent<eng::MeshRenderer>())
            renderer->material.color.a = skidMaterial.color.a * std::max(0.f, 1.f - m.age / kMarkLifetime);
    }
}
