#pragma once
#include <cstdint>
#include <glm/vec3.hpp>
#include <random>

namespace eng {

// Seedable random numbers for game scripts.
class Random {
public:
    explicit Random(uint64_t seed = 1) : gen_(seed) {}
    void seed(uint64_t s) { gen_.seed(s); }
    float value();                        // [0, 1]
    float range(float min, float max);    // [min, max]
    int range(int min, int maxExclusive); // [min, maxExclusive)
    glm::vec3 insideUnitSphere();
    glm::vec3 onUnitSphere();

private:
    std::mt19937_64 gen_;
};

} // namespace eng
