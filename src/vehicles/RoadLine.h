#pragma once
#include <glm/vec2.hpp>
#include <vector>

// A road's centre line seen from above, with its half width, indexed in a grid
// of square cells: a point asks only the segments whose reach touches its cell.
class RoadLine {
public:
    RoadLine() = default;
    RoadLine(std::vector<glm::vec2> points, float halfWidth);

    // Whether the point lies within the half width of a segment of the line.
    bool covers(glm::vec2 p) const;
    bool empty() const { return points_.size() < 2; }

private:
    glm::ivec2 cellOf(glm::vec2 p) const;

    std::vector<glm::vec2> points_;
    float halfWidth_ = 0.f;
    glm::vec2 origin_{0.f};
    float cellSize_ = 1.f;
    glm::ivec2 cells_{0};
    std::vector<std::vector<unsigned>> segments_; // per cell, row by row: segment i runs from point i to i + 1
};
