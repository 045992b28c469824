#pragma once
#include <glm/vec3.hpp>

#include <vector>

class btConvexHullComputer;

namespace eng {

// The outward face planes of a computed convex hull, for quick inside tests.
// Kept one array per component so that the test over all planes vectorises.
class ConvexPlanes {
public:
    ConvexPlanes() = default;
    explicit ConvexPlanes(const btConvexHullComputer& hull);

    // A solid with a volume has at least four faces.
    bool solid() const { return x_.size() >= 4; }
    // How far p lies outside the farthest plane (at most 0: inside or on the surface).
    float outside(const glm::vec3& p) const;
    // Where the segment from a to b enters the solid: the fraction along it
    // and the outward normal of the face it crosses. False when it misses or
    // starts inside.
    bool entry(const glm::vec3& a, const glm::vec3& b, float& fraction, glm::vec3& normal) const;

private:
    std::vector<float> x_, y_, z_, offset_;
};

} // namespace eng
