#pragma once
#include <glm/vec3.hpp>

#include <vector>

namespace eng {

// The points of a cloud that can be corners of its convex hull: the extreme
// points in 14 directions (a cube's faces and corners) and the points outside the polytope they span
// (a point inside it or on its surface adds nothing to the hull). Dense,
// box-like meshes keep a small fraction of their vertices, which the full
// hull computation then handles in a fraction of the time. Small or flat
// clouds come back whole.
std::vector<glm::vec3> hullCandidates(const std::vector<glm::vec3>& points);

} // namespace eng
