/*
 * Turns a road mesh's recipe into a polyline in world space and measures positions along it. The
 * constructor stores the running length at each point once, so a query only finds the nearest
 * segment and interpolates between two stored lengths. Nearness is judged on the x-z plane, while
 * the lengths count height as well.
 */
#include "level/RoadLine.h"

#include "platform/core/SceneObject.h"
#include "platform/render/MeshHolder.h"

#include <algorithm>
#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <limits>

RoadLine::RoadLine(std::vector<glm::vec3> points) : points_(std::move(points)) {
    float total = 0.f;
    for (size_t i = 0; i < points_.size(); ++i) {
        if (i > 0) total += glm::distance(points_[i - 1], points_[i]);
        // One entry per point, the first always 0: gaps of 3 and 4 metres give 0, 3, 7.
        from_.push_back(total);
    }
}

std::optional<RoadLine> RoadLine::of(const eng::SceneObject& road) {
    const auto* holder = road.getComponent<eng::MeshHolder>();
    if (!holder || holder->recipe.value("shape", "") != "road") return std::nullopt;
    const auto points = holder->recipe.find("points");
    if (points == holder->recipe.end() || !points->is_array() || points->size() < 2) return std::nullopt;
    std::vector<glm::vec3> world;
    for (const auto& p : *points) {
        if (!p.is_array() || p.size() != 3 || !p[0].is_number() || !p[1].is_number() || !p[2].is_number())
            return std::nullopt;
        world.push_back(road.transform().transformPoint({p[0].get<float>(), p[1].get<float>(), p[2].get<float>()}));
    }
    return RoadLine(std::move(world));
}

float RoadLine::along(const glm::vec3& p) const {
    const glm::vec2 at(p.x, p.z);
    float best = std::numeric_limits<float>::max(), result = 0.f;
    for (size_t i = 0; i + 1 < points_.size(); ++i) {
        const glm::vec2 a(points_[i].x, points_[i].z), b(points_[i + 1].x, points_[i + 1].z);
        const glm::vec2 ab = b - a;
        const float span = glm::dot(ab, ab);
        // Projects the point onto the segment, clamped to its ends; a zero-length segment uses its
        // start, which avoids dividing by zero. From (0, 0) to (10, 0), a point at (4, 3) gives 40
        // / 100 = 0.4.
        const float t = span > 0.f ? std::clamp(glm::dot(at - a, ab) / span, 0.f, 1.f) : 0.f;
        const glm::vec2 nearest = a + ab * t;
        if (const float d = glm::dot(at - nearest, at - nearest); d < best) {
            best = d;
            result = from_[i] + t * (from_[i + 1] - from_[i]);
        }
    }
    return result;
}
