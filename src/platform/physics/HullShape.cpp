/*
 * Builds a Bullet hull shape and its face planes from one hull computation, so that both describe
 * the same scaled solid. The containment and ray queries then go to the planes alone. An empty
 * cloud leaves the shape without points or planes, and both queries answer false.
 */
#include "platform/physics/HullShape.h"

#include "platform/physics/HullCandidates.h"

#include <LinearMath/btConvexHullComputer.h>

namespace eng {

HullShape::HullShape(const std::vector<glm::vec3>& points, const glm::vec3& scale) {
    // Scaling keeps corners corners, so the candidates of the unscaled points serve.
    std::vector<glm::vec3> corners = hullCandidates(points);
    for (glm::vec3& p : corners) p *= scale;
    if (corners.empty()) return;
    btConvexHullComputer hull;
    hull.compute(&corners[0].x, sizeof(glm::vec3), int(corners.size()), 0.f, 0.f);
    // Passing false puts off the bounds update, which would otherwise run for each point;
    // recalcLocalAabb() does it once afterwards.
    for (int i = 0; i < hull.vertices.size(); ++i) addPoint(hull.vertices[i], false);
    recalcLocalAabb();
    planes_ = ConvexPlanes(hull);
}

bool HullShape::contains(const btVector3& local) const {
    return planes_.solid() && planes_.outside({local.x(), local.y(), local.z()}) <= 0.f;
}

bool HullShape::rayEntry(const btVector3& from, const btVector3& to, float& fraction, btVector3& normal) const {
    glm::vec3 n;
    if (!planes_.entry({from.x(), from.y(), from.z()}, {to.x(), to.y(), to.z()}, fraction, n)) return false;
    normal = btVector3(n.x, n.y, n.z);
    return true;
}

} // namespace eng
