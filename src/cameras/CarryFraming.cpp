#include "cameras/CarryFraming.h"

#include "helicopter/CargoHook.h"

#include "platform/core/Runtime.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

namespace {

constexpr float kNearest = 16.f, kFarthest = 140.f, kStep = 4.f; // metres behind the load
constexpr float kRise = 0.45f;                                   // metres up per metre back
constexpr float kMargin = 0.85f;    // of the band, and of the half width, that the points may use
constexpr float kFollowRate = 2.5f; // 1/s: how fast the camera closes on the view

} // namespace

bool CarryFraming::carrying(eng::Runtime& rt) {
    if (!looked_) {
        looked_ = true;
        load_.reset(rt.find("Load"));
        zone_.reset(rt.find("Drop Zone"));
        joint_ = load_ ? load_->getComponent<CargoHook>() : nullptr;
    }
    if (!joint_ || !load_ || !zone_ || !joint_->hooked()) return false;
    if (!hook_) hook_.reset(rt.findAny("Helicopter/hook"));
    return bool(hook_);
}

// The view from kNearest metres behind the load on, the nearest that holds
// the three points in the band: the camera's pitch puts the lowest at the
// band's bottom and the highest below its top; too tall or too wide, it
// draws back further.
CarryFraming::Pose CarryFraming::fit(const eng::Camera& lens, glm::vec3 along) const {
    const glm::vec3 points[] = {hook_->transform().position(), load_->transform().position(),
                                zone_->transform().position()};
    const glm::vec3 right = glm::normalize(glm::cross(glm::vec3(0.f, 1.f, 0.f), along));
    const float halfV = glm::radians(lens.fieldOfView) / 2.f;
    const float halfH = std::atan(std::tan(halfV) * lens.aspect());
    // The band as angles from the middle of the screen.
    const float bottom = std::atan((2.f * kBandBottom - 1.f) * std::tan(halfV));
    const float top = std::atan((2.f * kBandTop - 1.f) * std::tan(halfV));
    const float band = (top - bottom) * kMargin;
    Pose pose{};
    for (float back = kNearest; back <= kFarthest; back += kStep) {
        const glm::vec3 eye = load_->transform().position() - along * back + glm::vec3(0.f, back * kRise, 0.f);
        float low = 10.f, high = -10.f, wide = 0.f;
        for (const glm::vec3& p : points) {
            const glm::vec3 d = p - eye;
            const float ahead = std::max(glm::dot(d, along), 0.1f);
            const float elevation = std::atan2(d.y, ahead);
            low = std::min(low, elevation), high = std::max(high, elevation);
            wide = std::max(wide, std::abs(std::atan2(glm::dot(d, right), ahead)));
        }
        // The middle of the points at the middle of the band.
        const float pitch = (low + high) / 2.f - (bottom + top) / 2.f;
        pose = {eye, glm::vec3(along.x * std::cos(pitch), std::sin(pitch), along.z * std::cos(pitch))};
        if (high - low <= band && wide <= halfH * kMargin) break;
    }
    return pose;
}

void CarryFraming::frame(eng::Transform& camera, const eng::Camera& lens, float dt) {
    glm::vec3 way = zone_->transform().position() - load_->transform().position();
    way.y = 0.f;
    // Right over the zone the way has no direction: the last one holds.
    if (glm::length(way) > 15.f || !along_) {
        glm::vec3 level = glm::length(way) > 0.01f ? way : camera.forward() * glm::vec3(1.f, 0.f, 1.f);
        if (glm::length(level) > 0.01f) along_ = glm::normalize(level);
        else along_ = glm::vec3(0.f, 0.f, 1.f);
    }
    const Pose want = fit(lens, *along_);
    const float k = 1.f - std::exp(-kFollowRate * dt);
    camera.setPosition(glm::mix(camera.position(), want.position, k));
    const glm::vec3 forward = glm::normalize(glm::mix(camera.forward(), want.forward, k));
    camera.lookAt(camera.position() + forward);
}
