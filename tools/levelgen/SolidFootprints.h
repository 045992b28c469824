#pragma once
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace levelgen {

// A solid box of the scene seen from above: its centre, heading (degrees
// from +z toward +x), half sizes across and along that heading, and the
// name of the object it belongs to.
struct Footprint {
    double x = 0, z = 0, heading = 0, halfAcross = 0, halfAlong = 0;
    std::string name;

    bool overlaps(const Footprint& other) const;
};

// The box colliders of these scene objects and their children that stand
// higher than a car's bumper: what a car driving through them would hit.
// Trigger volumes, flat ground boxes and traffic are left out.
std::vector<Footprint> solidFootprints(const nlohmann::json& objects);

} // namespace levelgen
