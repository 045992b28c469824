#include "platform/render/LocalLights.h"

#include "platform/core/Transform.h"
#include "platform/render/GlProgram.h"
#include "platform/render/Light.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/trigonometric.hpp>

namespace eng {

namespace {

// A pair of lights much closer together than their reach (a vehicle's two headlights) lights
// the ground all but as one light between them with both their colours: one pass instead of two.
bool twins(const Light& a, glm::vec3 atA, const Light& b, glm::vec3 atB) {
    constexpr float kNear = 0.05f; // of the reach
    return a.kind == b.kind && a.range == b.range && a.spotAngle == b.spotAngle &&
           glm::distance(atA, atB) < kNear * a.range &&
           glm::dot(a.transform().forward(), b.transform().forward()) > 0.999f;
}

// The smallest sphere around a cone of light (apex, unit axis, length, half angle) capped by
// its reach.
glm::vec4 coneReach(glm::vec3 apex, glm::vec3 axis, float range, float half) {
    const float c = std::cos(half);
    if (half > glm::radians(45.f)) return glm::vec4(apex + axis * (range * c), range * std::sin(half));
    const float r = range / (2.f * c);
    return glm::vec4(apex + axis * r, r);
}

} // namespace

void LocalLights::choose(const std::vector<const Light*>& lights, const Frustum& view, glm::vec3 eye) {
    struct Candidate {
        const Light* light;
        glm::vec3 at;
        glm::vec3 color;
        float distance;
    };
    std::vector<Candidate> seen;
    for (const Light* l : lights) {
        glm::vec3 at = l->transform().position();
        if (l->range <= 0.f || l->intensity <= 0.f || !sphereVisible(view, at, l->range)) continue;
        auto twin =
            std::find_if(seen.begin(), seen.end(), [&](const Candidate& c) { return twins(*c.light, c.at, *l, at); });
        if (twin == seen.end()) {
            seen.push_back({l, at, l->color * l->intensity, glm::distance(at, eye) - l->range});
            continue;
        }
        twin->at = (twin->at + at) * 0.5f;
        twin->color += l->color * l->intensity;
        twin->distance = glm::distance(twin->at, eye) - l->range;
    }
    const size_t n = std::min(seen.size(), size_t(kMax));
    std::partial_sort(seen.begin(), seen.begin() + std::ptrdiff_t(n), seen.end(),
                      [](const Candidate& a, const Candidate& b) { return a.distance < b.distance; });
    count_ = int(n);
    for (size_t i = 0; i < n; ++i) {
        const Light& l = *seen[i].light;
        position_[i] = glm::vec4(seen[i].at, 1.f / (l.range * l.range));
        // The cone's last fifth fades out, so that its edge is soft: a linear ramp in the
        // cosine, from the outer edge to where full light begins. A point light is all full light.
        float scale = 0.f, offset = 1.f;
        reach_[i] = glm::vec4(seen[i].at, l.range);
        if (l.kind == "spot") {
            const float half = glm::radians(std::clamp(l.spotAngle, 1.f, 179.f) / 2.f);
            const float outer = std::cos(half), inner = std::cos(half * 0.8f);
            scale = 1.f / (inner - outer);
            offset = -outer * scale;
            reach_[i] = coneReach(seen[i].at, l.transform().forward(), l.range, half);
        }
        color_[i] = glm::vec4(seen[i].color, offset);
        direction_[i] = glm::vec4(-l.transform().forward(), scale);
    }
}

uint32_t LocalLights::reaching(glm::vec3 center, float radius) const {
    uint32_t set = 0;
    for (int i = 0; i < count_; ++i) {
        const glm::vec4& r = reach_[size_t(i)];
        if (glm::distance(glm::vec3(r), center) < r.w + radius) set |= 1u << i;
    }
    return set;
}

void LocalLights::upload(const GlProgram& p, uint32_t set) const {
    std::array<glm::vec4, kMax> position{}, color{}, direction{};
    int n = 0;
    for (int i = 0; i < count_; ++i) {
        if (!(set & (1u << i))) continue;
        position[size_t(n)] = position_[size_t(i)];
        color[size_t(n)] = color_[size_t(i)];
        direction[size_t(n)] = direction_[size_t(i)];
        ++n;
    }
    if (n == 0) return;
    glUniform4fv(p.uniform("uLightPos"), n, glm::value_ptr(position[0]));
    glUniform4fv(p.uniform("uLightColor"), n, glm::value_ptr(color[0]));
    glUniform4fv(p.uniform("uLightDir"), n, glm::value_ptr(direction[0]));
}

} // namespace eng
