/*
 * Thins a point cloud before its convex hull is computed. A rough polytope is spanned by the
 * extreme points along a few fixed axes, and ConvexPlanes then sorts out the points that lie
 * within it. Whenever the polytope has no volume to test against, the input is returned unchanged.
 */
#include "platform/physics/HullCandidates.h"

#include "platform/physics/ConvexPlanes.h"

#include <LinearMath/btConvexHullComputer.h>
#include <glm/geometric.hpp>

#include <algorithm>
#include <array>
#include <limits>

namespace eng {

namespace {

constexpr size_t kWorthFiltering = 64;

// The axes through the faces and corners of a cube; each has an extreme
// point at either end.
constexpr int kAxes = 7;
constexpr int kAxis[kAxes][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 1}, {1, 1, -1}, {1, -1, 1}, {-1, 1, 1}};

// Expects at least one point, since best starts out as index 0 throughout. Slot 2a holds the
// highest point along axis a and slot 2a + 1 the lowest. The axes need not have unit length,
// because projections are compared only along the same axis.
std::vector<glm::vec3> extremes(const std::vector<glm::vec3>& points) {
    std::array<size_t, 2 * kAxes> best{};
    std::array<float, kAxes> hi, lo;
    hi.fill(-std::numeric_limits<float>::infinity());
    lo.fill(std::numeric_limits<float>::infinity());
    for (size_t k = 0; k < points.size(); ++k) {
        const glm::vec3& p = points[k];
        for (int a = 0; a < kAxes; ++a) {
            const float r = float(kAxis[a][0]) * p.x + float(kAxis[a][1]) * p.y + float(kAxis[a][2]) * p.z;
            if (r > hi[a]) hi[a] = r, best[2 * a] = k;
            if (r < lo[a]) lo[a] = r, best[2 * a + 1] = k;
        }
    }
    // One point can win several directions; sorting puts equal indices side by side so that each
    // is copied once.
    std::sort(best.begin(), best.end());
    std::vector<glm::vec3> out;
    for (size_t i = 0; i < best.size(); ++i)
        if (i == 0 || best[i] != best[i - 1]) out.push_back(points[best[i]]);
    return out;
}

} // namespace

std::vector<glm::vec3> hullCandidates(const std::vector<glm::vec3>& points) {
    if (points.size() < kWorthFiltering) return points;
    std::vector<glm::vec3> corners = extremes(points);
    if (corners.size() < 4) return points;
    btConvexHullComputer hull;
    hull.compute(&corners[0].x, sizeof(glm::vec3), int(corners.size()), 0.f, 0.f);
    const ConvexPlanes planes(hull);
    if (!planes.solid()) return points;
    glm::vec3 lo = corners[0], hi = corners[0];
    for (const glm::vec3& c : corners) lo = glm::min(lo, c), hi = glm::max(hi, c);
    // Points this close outside the polytope move the hull by less than any collision margin.
    const float slack = 1e-5f * glm::length(hi - lo);
    // The corners go in first because they lie on the polytope, where the slack test below rejects
    // them.
    std::vector<glm::vec3> out = corners;
    for (const glm::vec3& p : points)
        if (planes.outside(p) > slack) out.push_back(p);
    return out;
}

} // namespace eng
