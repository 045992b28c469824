#pragma once
#include <cstdint>

namespace levelgen {

// A small generator with the same sequence on every machine and library,
// so a level's seeded placements never move between builds.
class SeededRandom {
public:
    explicit SeededRandom(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next();
    // Uniform in [low, high).
    double between(double low, double high);

private:
    std::uint64_t state_;
};

} // namespace levelgen
