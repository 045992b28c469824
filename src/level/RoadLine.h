#pragma once
#include <glm/vec3.hpp>
#include <optional>
#include <vector>

namespace eng {
class SceneObject;
} // namespace eng

// A level's road as its centre line, measured along its length: how far
// along the road a point is, and so how far one point is from another by
// road. Points off the road count from the nearest place on it.
class RoadLine {
public:
    explicit RoadLine(std::vector<glm::vec3> points);
    // The centre line of a road mesh (its recipe's points, in the world); none
    // for an object without one.
    static std::optional<RoadLine> of(const eng::SceneObject& road);

    // Metres along the road from its first point to the place nearest p
    // (nearest on the ground plane, so a bridge and the river under it do not
    // compete by height).
    float along(const glm::vec3& p) const;
    float length() const { return from_.empty() ? 0.f : from_.back(); }

private:
    std::vector<glm::vec3> points_;
    std::vector<float> from_; // metres from the first point to each point
};
