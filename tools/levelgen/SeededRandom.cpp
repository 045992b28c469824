/*
 * Advances a 64-bit state and mixes it into numbers, relying on unsigned overflow to wrap.
 */
#include "SeededRandom.h"

namespace levelgen {

std::uint64_t SeededRandom::next() {
    // splitmix64
    std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

double SeededRandom::between(double low, double high) {
    // Keeps 53 bits, which a double holds exactly, so unit stays below 1.
    double unit = double(next() >> 11) * (1.0 / 9007199254740992.0);
    return low + (high - low) * unit;
}

} // namespace levelgen
