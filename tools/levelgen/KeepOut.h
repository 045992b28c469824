#pragma once
#include <cmath>
#include <vector>

namespace levelgen {

// A rectangle on the ground where nothing may be placed, such as a river:
// its centre, its heading in degrees from +z toward +x, and its half sizes
// across (along its local x) and along that heading.
struct KeepOut {
    double x = 0, z = 0, heading = 0, halfAcross = 0, halfAlong = 0;

    bool contains(double px, double pz) const {
        double rad = heading * 3.14159265358979323846 / 180.0;
        double dx = px - x, dz = pz - z;
        double along = dx * std::sin(rad) + dz * std::cos(rad);
        double across = dx * std::cos(rad) - dz * std::sin(rad);
        return std::abs(across) <= halfAcross && std::abs(along) <= halfAlong;
    }
};

using KeepOuts = std::vector<KeepOut>;

} // namespace levelgen
