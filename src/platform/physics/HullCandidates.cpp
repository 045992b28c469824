#include "platform/physics/HullCandidates.h"

#include <LinearMath/btConvexHullComputer.h>
#include <glm/geometric.hpp>

#include <algorithm>
#include <array>
#include <limits>

namespace eng {

namespace {

constexpr size_t kWorthFiltering = 64;

// Face planes, one array per component so that the inside test vectorises.
struct Planes {
    std::vector<float> x, y, z, offset;
    size_t size() const { return x.size(); }
    void add(const glm::vec3& n, float o) { x.push_back(n.x), y.push_back(n.y), z.push_back(n.z), offset.push_back(o); }
    // How far p lies outside the farthest plane (negative: inside them all).
    float outside(const glm::vec3& p) const {
        float worst = -std::numeric_limits<float>::infinity();
        for (size_t i = 0; i < x.size(); ++i) worst = std::max(worst, x[i] * p.x + y[i] * p.y + z[i] * p.z - offset[i]);
        return worst;
    }
};

// The axes through the faces and corners of a cube; each has an extreme
// point at either end.
constexpr int kAxes = 7;
constexpr int kAxis[kAxes][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 1}, {1, 1, -1}, {1, -1, 1}, {-1, 1, 1}};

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
    std::sort(best.begin(), best.end());
    std::vector<glm::vec3> out;
    for (size_t i = 0; i < best.size(); ++i)
        if (i == 0 || best[i] != best[i - 1]) out.push_back(points[best[i]]);
    return out;
}

// Outward face planes of the hull of a few points (Newell normals, so
// n-gons with nearly collinear corners still get a sound plane).
Planes facePlanes(const std::vector<glm::vec3>& corners) {
    btConvexHullComputer hull;
    hull.compute(&corners[0].x, sizeof(glm::vec3), int(corners.size()), 0.f, 0.f);
    Planes planes;
    if (hull.faces.size() < 4) return planes;
    glm::vec3 centre(0.f);
    for (int i = 0; i < hull.vertices.size(); ++i)
        centre += glm::vec3(hull.vertices[i].x(), hull.vertices[i].y(), hull.vertices[i].z());
    centre /= float(hull.vertices.size());
    auto at = [&hull](int v) {
        const btVector3& p = hull.vertices[v];
        return glm::vec3(p.x(), p.y(), p.z());
    };
    for (int f = 0; f < hull.faces.size(); ++f) {
        const btConvexHullComputer::Edge* first = &hull.edges[hull.faces[f]];
        const btConvexHullComputer::Edge* e = first;
        glm::vec3 n(0.f);
        do {
            n += glm::cross(at(e->getSourceVertex()), at(e->getTargetVertex()));
            e = e->getNextEdgeOfFace();
        } while (e != first);
        const float length = glm::length(n);
        if (length < 1e-12f) continue;
        n /= length;
        const glm::vec3 a = at(first->getSourceVertex());
        if (glm::dot(n, a - centre) < 0.f) n = -n;
        planes.add(n, glm::dot(n, a));
    }
    return planes;
}

} // namespace

std::vector<glm::vec3> hullCandidates(const std::vector<glm::vec3>& points) {
    if (points.size() < kWorthFiltering) return points;
    std::vector<glm::vec3> corners = extremes(points);
    if (corners.size() < 4) return points;
    const Planes planes = facePlanes(corners);
    if (planes.size() < 4) return points;
    glm::vec3 lo = corners[0], hi = corners[0];
    for (const glm::vec3& c : corners) lo = glm::min(lo, c), hi = glm::max(hi, c);
    // Points this close outside the polytope move the hull by less than any collision margin.
    const float slack = 1e-5f * glm::length(hi - lo);
    std::vector<glm::vec3> out = corners;
    for (const glm::vec3& p : points)
        if (planes.outside(p) > slack) out.push_back(p);
    return out;
}

} // namespace eng
