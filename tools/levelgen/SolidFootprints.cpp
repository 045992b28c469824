/*
 * Walks a scene's object tree, collects a rectangle on the ground for each solid box collider tall
 * enough to matter, and tests two such rectangles for overlap. The walk carries each parent's
 * place down to its children, so nested positions and yaws end up in scene coordinates. The
 * overlap test itself ignores height.
 */
#include "SolidFootprints.h"

#include <array>
#include <cmath>

namespace levelgen {

using nlohmann::json;

namespace {

// A box lower than this is driven over (the start line, the ground).
constexpr double kBumperHeight = 0.6;

double radians(double degrees) {
    return degrees * M_PI / 180.0;
}

// The rectangle's half extent along a unit axis.
double reach(const Footprint& f, double ax, double az) {
    // A box 2 m across and 4 m along, turned 90 degrees, reaches 2 m along the x axis.
    const double h = radians(f.heading);
    const double across = std::abs(ax * std::cos(h) - az * std::sin(h));
    const double along = std::abs(ax * std::sin(h) + az * std::cos(h));
    return f.halfAcross * across + f.halfAlong * along;
}

// Only yaw is carried; rotations about x and z are ignored.
struct Place {
    double x = 0, y = 0, z = 0, heading = 0;

    // A point given in this place's frame, in its parent's.
    Place inner(const json& o) const {
        const json p = o.value("position", json::array({0, 0, 0}));
        const json r = o.value("rotation", json::array({0, 0, 0}));
        const double h = radians(heading), lx = p[0].get<double>(), lz = p[2].get<double>();
        // In a parent turned 90 degrees, a child 5 m ahead in z lands 5 m further along x.
        return {x + lx * std::cos(h) + lz * std::sin(h), y + p[1].get<double>(),
                z - lx * std::sin(h) + lz * std::cos(h), heading + r[1].get<double>()};
    }
};

void collect(const json& o, const Place& parent, std::vector<Footprint>& out) {
    // Returns before the children are visited, so the whole subtree is left out.
    if (o.value("tag", "") == "traffic" || o.value("name", "") == "Ground") return;
    const Place at = parent.inner(o);
    for (const auto& c : o.value("components", json::array())) {
        if (c.value("type", "") != "BoxCollider" || c.value("isTrigger", false)) continue;
        const json size = c.value("size", json::array({1, 1, 1}));
        const json centre = c.value("center", json::array({0, 0, 0}));
        // Tests the top of the box, so one hanging high above the ground still counts.
        if (at.y + centre[1].get<double>() + size[1].get<double>() / 2 < kBumperHeight) continue;
        // The collider's centre is in the object's frame, so it turns with the object.
        Place box = at.inner({{"position", centre}});
        out.push_back({box.x, box.z, at.heading, size[0].get<double>() / 2, size[2].get<double>() / 2,
                       o.value("name", "an object")});
    }
    for (const auto& child : o.value("children", json::array())) collect(child, at, out);
}

} // namespace

bool Footprint::overlaps(const Footprint& other) const {
    // Separating axes: the two sides of each rectangle.
    const double dx = other.x - x, dz = other.z - z;
    for (double h : {heading, other.heading})
        for (const std::array<double, 2>& axis : {std::array<double, 2>{std::cos(radians(h)), -std::sin(radians(h))},
                                                  std::array<double, 2>{std::sin(radians(h)), std::cos(radians(h))}}) {
            const double gap = std::abs(dx * axis[0] + dz * axis[1]);
            // One axis with a gap is enough to prove the rectangles apart; rectangles that just
            // touch count as overlapping.
            if (gap > reach(*this, axis[0], axis[1]) + reach(other, axis[0], axis[1])) return false;
        }
    return true;
}

std::vector<Footprint> solidFootprints(const json& objects) {
    std::vector<Footprint> out;
    for (const auto& o : objects) collect(o, Place{}, out);
    return out;
}

} // namespace levelgen
