/*
 * Turns the faces of a Bullet convex hull into outward planes and answers point and segment
 * queries by running over them. The constructor appends to the four arrays together, so one index
 * names the same plane in each. Both queries work in the frame of the hull's vertices.
 */
#include "platform/physics/ConvexPlanes.h"

#include <LinearMath/btConvexHullComputer.h>
#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace eng {

ConvexPlanes::ConvexPlanes(const btConvexHullComputer& hull) {
    if (hull.vertices.size() == 0) return;
    auto at = [&hull](int v) {
        const btVector3& p = hull.vertices[v];
        return glm::vec3(p.x(), p.y(), p.z());
    };
    glm::vec3 centre(0.f);
    for (int i = 0; i < hull.vertices.size(); ++i) centre += at(i);
    centre /= float(hull.vertices.size());
    for (int f = 0; f < hull.faces.size(); ++f) {
        // Newell's normal, sound also for n-gons with nearly collinear corners.
        const btConvexHullComputer::Edge* first = &hull.edges[hull.faces[f]];
        const btConvexHullComputer::Edge* e = first;
        glm::vec3 n(0.f);
        do {
            n += glm::cross(at(e->getSourceVertex()), at(e->getTargetVertex()));
            e = e->getNextEdgeOfFace();
        } while (e != first);
        const float length = glm::length(n);
        // A face with almost no area gives no usable direction, so it is dropped before the
        // division.
        if (length < 1e-12f) continue;
        n /= length;
        const glm::vec3 a = at(first->getSourceVertex());
        // The vertex average lies within the hull, so a normal that faces it points inwards and is
        // flipped; the winding of the edge loop does not matter.
        if (glm::dot(n, a - centre) < 0.f) n = -n;
        x_.push_back(n.x), y_.push_back(n.y), z_.push_back(n.z), offset_.push_back(glm::dot(n, a));
    }
}

float ConvexPlanes::outside(const glm::vec3& p) const {
    // Without planes the result stays at minus infinity, which reads as inside, so callers check
    // solid() first.
    float worst = -std::numeric_limits<float>::infinity();
    for (size_t i = 0; i < x_.size(); ++i)
        worst = std::max(worst, x_[i] * p.x + y_[i] * p.y + z_[i] * p.z - offset_[i]);
    return worst;
}

bool ConvexPlanes::entry(const glm::vec3& a, const glm::vec3& b, float& fraction, glm::vec3& normal) const {
    if (!solid()) return false;
    const glm::vec3 d = b - a;
    float enter = 0.f, leave = 1.f;
    int face = -1;
    for (size_t i = 0; i < x_.size(); ++i) {
        const glm::vec3 n(x_[i], y_[i], z_[i]);
        const float towards = glm::dot(n, d), gap = offset_[i] - glm::dot(n, a);
        if (std::abs(towards) < 1e-12f) {
            if (gap < 0.f) return false; // parallel, outside this face
            continue;
        }
        // For the face x = -1 and a segment from x = -3 to x = 1, gap is -2 and towards is -4, so
        // the plane is crossed at t = 0.5. The latest inward crossing is the entry, provided no
        // outward crossing comes before it.
        const float t = gap / towards;
        if (towards < 0.f) {
            if (t > enter) enter = t, face = int(i);
        } else {
            leave = std::min(leave, t);
        }
        if (enter > leave) return false;
    }
    if (face < 0) return false; // starts inside
    fraction = enter;
    normal = glm::vec3(x_[size_t(face)], y_[size_t(face)], z_[size_t(face)]);
    return true;
}

} // namespace eng
