#pragma once
#include "platform/physics/ConvexPlanes.h"

#include <BulletCollision/CollisionShapes/btConvexHullShape.h>
#include <glm/vec3.hpp>

#include <vector>

namespace eng {

// A convex hull collision shape that also keeps its face planes, so that a
// ray can tell cheaply whether it starts inside (and then passes through).
class HullShape : public btConvexHullShape {
public:
    // The hull of the points, each scaled by scale.
    HullShape(const std::vector<glm::vec3>& points, const glm::vec3& scale);

    // Whether a point in the shape's frame lies inside or on the hull.
    bool contains(const btVector3& local) const;
    // Where a segment in the shape's frame enters the hull itself (the
    // collision margin left out, as for boxes); false when it misses or starts inside.
    bool rayEntry(const btVector3& from, const btVector3& to, float& fraction, btVector3& normal) const;

private:
    ConvexPlanes planes_;
};

} // namespace eng
