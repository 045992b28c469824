#include "vehicles/RoadLine.h"

#include <algorithm>
#include <cmath>
#include <glm/common.hpp>
#include <glm/geometric.hpp>

namespace {

float distanceToSegment(glm::vec2 p, glm::vec2 a, glm::vec2 b) {
    const glm::vec2 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    const float t = len2 > 0.f ? glm::clamp(glm::dot(p - a, ab) / len2, 0.f, 1.f) : 0.f;
    return glm::distance(p, a + t * ab);
}

// Cells a side at most: a long road gets longer cells, not a bigger grid.
constexpr int kMaxCellsASide = 256;

} // namespace

RoadLine::RoadLine(std::vector<glm::vec2> points, float halfWidth) : points_(std::move(points)), halfWidth_(halfWidth) {
    if (empty()) return;
    // A segment's reach is its box grown by the half width, and a little more so
    // that rounding in the distance never puts a covered point outside it.
    const float reach = std::max(0.f, halfWidth_) + 0.5f;
    glm::vec2 lo = points_[0], hi = points_[0];
    for (glm::vec2 p : points_) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    origin_ = lo - reach;
    const glm::vec2 extent = hi + reach - origin_;
    cellSize_ = std::max({2.f * reach, extent.x / kMaxCellsASide, extent.y / kMaxCellsASide});
    cells_ = glm::ivec2(glm::floor(extent / cellSize_)) + 1;
    segments_.resize(size_t(cells_.x) * size_t(cells_.y));
    for (size_t i = 0; i + 1 < points_.size(); ++i) {
        const glm::ivec2 a = cellOf(glm::min(points_[i], points_[i + 1]) - reach);
        const glm::ivec2 b = cellOf(glm::max(points_[i], points_[i + 1]) + reach);
        for (int y = a.y; y <= b.y; ++y)
            for (int x = a.x; x <= b.x; ++x) segments_[size_t(y) * size_t(cells_.x) + size_t(x)].push_back(unsigned(i));
    }
}

glm::ivec2 RoadLine::cellOf(glm::vec2 p) const {
    const glm::ivec2 c(glm::floor((p - origin_) / cellSize_));
    return glm::clamp(c, glm::ivec2(0), cells_ - 1);
}

bool RoadLine::covers(glm::vec2 p) const {
    if (empty()) return false;
    const glm::vec2 rel = p - origin_;
    // Beyond the grid is beyond every segment's reach.
    if (!(rel.x >= 0.f && rel.y >= 0.f && rel.x < float(cells_.x) * cellSize_ && rel.y < float(cells_.y) * cellSize_))
        return false;
    const glm::ivec2 c = cellOf(p);
    for (unsigned i : segments_[size_t(c.y) * size_t(cells_.x) + size_t(c.x)])
        if (distanceToSegment(p, points_[i], points_[i + 1]) <= halfWidth_) return true;
    return false;
}
