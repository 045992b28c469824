/*
 * Draws all its numbers from one generator, so the same seed repeats a sequence only when the same
 * calls come in the same order.
 */
#include "platform/core/Random.h"

#include <cmath>
#include <glm/geometric.hpp>

namespace eng {

float Random::value() {
    return std::uniform_real_distribution<float>(0.f, 1.f)(gen_);
}

float Random::range(float min, float max) {
    if (max < min) std::swap(min, max);
    return min + (max - min) * value();
}

int Random::range(int min, int maxExclusive) {
    // An empty range gives min without advancing the generator.
    if (maxExclusive <= min) return min;
    return std::uniform_int_distribution<int>(min, maxExclusive - 1)(gen_);
}

glm::vec3 Random::onUnitSphere() {
    std::normal_distribution<float> n(0.f, 1.f);
    for (;;) {
        // Three independent normal values favour no direction. A vector too short to divide by is
        // drawn again.
        glm::vec3 v(n(gen_), n(gen_), n(gen_));
        float len = glm::length(v);
        if (len > 1e-6f) return v / len;
    }
}

// A value of 0.125 gives radius 0.5, as the inner half-radius ball holds an eighth of the volume.
glm::vec3 Random::insideUnitSphere() {
    // Uniform in volume: direction times the cube root of a uniform radius.
    return onUnitSphere() * std::cbrt(value());
}

} // namespace eng
