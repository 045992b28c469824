/*
 * Gives the point at a distance along a ray by scaling its direction.
 */
#pragma once
#include <glm/vec3.hpp>

namespace eng {

struct Ray {
    glm::vec3 origin{0.f};
    glm::vec3 direction{0.f, 0.f, 1.f}; // unit length
    glm::vec3 at(float distance) const { return origin + direction * distance; }
};

} // namespace eng
