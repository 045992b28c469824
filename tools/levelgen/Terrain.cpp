/*
 * Computes ground height from a point's nearest place on the road: nearest() turns x and z into a
 * distance along and across, roadHeight() gives the base, and beside() shapes what lies past the
 * verge. height() combines these with the gorges; ground() samples it over a grid and lift() uses
 * it, through standing(), to raise objects. Gorges come from spanGorge(), so bridges must be
 * registered before ground() or lift() runs, or the results ignore them.
 */
#include "Terrain.h"

#include "SceneObjects.h"

#include <algorithm>
#include <cmath>

namespace levelgen {

using nlohmann::json;

namespace {

// Clamped, with zero slope at both ends, so callers may pass any ratio: below 0 gives 0, above 1
// gives 1, and 0.25 gives 0.15625.
double smooth(double t) {
    t = std::clamp(t, 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

} // namespace

// Keeps a reference to the road, which must outlive this object. Distances in the description are
// resolved through it, so the road has to be complete by now.
Terrain::Terrain(const FieldReader& t, const RoadPath& road, double roadWidth)
    : road_(road), halfWidth_(roadWidth / 2), cell_(t.number("cell", 3)), margin_(t.number("margin", 150)),
      shoulder_(t.number("shoulder", 8)) {
    if (cell_ < 1 || cell_ > 20) t.fail("cell", "metres between grid points, from 1 to 20");
    if (margin_ < 0 || margin_ > 1000) t.fail("margin", "metres of ground around the road, from 0 to 1000");
    if (shoulder_ <= 0) t.fail("shoulder", "a positive width in metres");
    // The verge is flat for two cells, so no triangle that reaches the road slopes.
    verge_ = halfWidth_ + 2 * cell_;
    // Without hills the height of 0 flattens them, while the nonzero spacing keeps the division in
    // hills() finite.
    hillHeight_ = 0, hillEvery_ = 200;
    if (t.has("hills")) {
        FieldReader h = t.child("hills");
        hillHeight_ = h.number("height");
        hillEvery_ = h.number("every", 200);
        if (hillEvery_ <= 0) h.fail("every", "a positive distance in metres");
    }
    if (t.has("valley")) {
        FieldReader v = t.child("valley");
        valleyFloor_ = v.number("floor");
        valleyHeight_ = v.number("height");
        valleyWidth_ = v.number("width");
        if (valleyFloor_ < verge_) v.fail("floor", "metres from the road's centre, past its verge");
        if (valleyWidth_ <= 0) v.fail("width", "a positive width in metres");
    }
    for (const auto& r : t.list("rise")) rise_.push_back({road.distance(r, "at"), r.number("height")});
    // roadHeight() reads the first and last entries, so the list must never be empty.
    if (rise_.empty()) rise_.push_back({0, 0});
    // Equal distances are refused too, since roadHeight() divides by the gap between neighbours.
    for (size_t i = 1; i < rise_.size(); ++i)
        if (rise_[i].at <= rise_[i - 1].at) t.fail("rise", "heights at distances in driving order");
    for (const auto& d : t.list("drops")) {
        const std::string side = d.string("side", "both");
        if (side != "left" && side != "right" && side != "both") d.fail("side", "\"left\", \"right\" or \"both\"");
        drops_.push_back({road.distance(d, "from"), road.distance(d, "until"),
                          side == "left"    ? -1.0
                          : side == "right" ? 1.0
                                            : 0.0,
                          d.number("depth")});
    }
}

// Holds the first height before the first entry and the last height after the last one. With 0 m
// at 100 and 10 m at 200, distance 125 gives t = 0.25 and a height of 1.5625.
double Terrain::roadHeight(double dist) const {
    if (dist <= rise_.front().at) return rise_.front().height;
    for (size_t i = 1; i < rise_.size(); ++i)
        if (dist <= rise_[i].at) {
            // Eased between the given heights: no kink where a climb begins or ends.
            const double t = (dist - rise_[i - 1].at) / (rise_[i].at - rise_[i - 1].at);
            return rise_[i - 1].height + (rise_[i].height - rise_[i - 1].height) * smooth(t);
        }
    return rise_.back().height;
}

// Projects the point onto every segment of the centre line and keeps the closest, so each call
// costs time in proportion to the road's points.
Terrain::Nearest Terrain::nearest(double x, double z) const {
    const auto& pts = road_.points();
    const auto& along = road_.distances();
    Nearest best{0, 1e300};
    double bestSq = 1e300;
    for (size_t i = 1; i < pts.size(); ++i) {
        const double ax = pts[i - 1].x, az = pts[i - 1].z, dx = pts[i].x - ax, dz = pts[i].z - az;
        // The lower bound avoids dividing by zero when two neighbouring points coincide.
        const double len2 = std::max(1e-9, dx * dx + dz * dz);
        const double t = std::clamp(((x - ax) * dx + (z - az) * dz) / len2, 0.0, 1.0);
        const double px = ax + dx * t - x, pz = az + dz * t - z, d2 = px * px + pz * pz;
        if (d2 >= bestSq) continue;
        bestSq = d2;
        // Right of the heading: +x when heading +z.
        const double side = (x - ax) * dz - (z - az) * dx;
        best = {along[i - 1] + (along[i] - along[i - 1]) * t, side >= 0 ? std::sqrt(d2) : -std::sqrt(d2)};
    }
    return best;
}

double Terrain::hills(double x, double z) const {
    // Crests about `every` apart, never quite repeating.
    const double k = 2 * M_PI / hillEvery_;
    // The weights add up to 1, so the result stays within hillHeight_ above or below zero.
    return hillHeight_ * (0.5 * std::sin(k * x + 0.7) * std::cos(k * 0.8 * z + 1.3) +
                          0.3 * std::sin(k * 1.7 * (x + z) + 2.1) + 0.2 * std::cos(k * 2.9 * (x - 0.6 * z)));
}

// Needs both a bridge span and a drop at this distance; the drop's side does not matter. For a
// span from 100 to 140 and 3 m cells, distance 106 is 3 m past the abutment, which gives half the
// drop's depth.
double Terrain::gorgeDepth(double along) const {
    double deepest = 0;
    for (const Span& g : gorges_) {
        // The deck's ends rest on the rock; the walls fall steeply within two cells.
        const double in = std::min(along - g.from, g.until - along) - kAbutment;
        if (in <= 0) continue;
        for (const Drop& d : drops_)
            if (along >= d.from && along <= d.until) deepest = std::max(deepest, d.depth * smooth(in / (2 * cell_)));
    }
    return deepest;
}

double Terrain::height(double x, double z) const {
    const Nearest n = nearest(x, z);
    const double road = roadHeight(n.along), out = std::abs(n.across);
    const double gorge = gorgeDepth(n.along);
    // Inside the verge beside() returns the road's height, so the gorge floor wins there; farther
    // out the lower of the two does.
    if (gorge > 0) return std::min(road - gorge, beside(x, z, n, road, out));
    if (out <= verge_) return road;
    return beside(x, z, n, road, out);
}

// The order matters: hills first, then the valley pushes them back, then drops cut below both, and
// the last line blends the result into the verge.
double Terrain::beside(double x, double z, const Nearest& n, double road, double out) const {
    if (out <= verge_) return road;
    double beyond = road + hills(x, z) * smooth((out - verge_) / (4 * shoulder_));
    if (valleyHeight_ != 0) {
        // The valley floor reaches out to its walls, which rise to the hills.
        const double wall = smooth((out - valleyFloor_) / valleyWidth_);
        // At wall 0 the ground is level with the road and the hills vanish; at wall 1 they return
        // in full, raised by the valley's height.
        beyond = road + (beyond - road) * wall + valleyHeight_ * wall;
    }
    for (const Drop& d : drops_)
        if (n.along >= d.from && n.along <= d.until && (d.side == 0 || d.side * n.across > 0)) {
            // Eased in and out at the ends of the drop.
            const double ends = smooth(std::min(n.along - d.from, d.until - n.along) / (2 * shoulder_));
            // Taking the minimum means a drop can only lower the ground, and overlapping drops do
            // not add up.
            beyond = std::min(beyond, road - d.depth * ends);
        }
    // Starts from the road's height at the verge's edge, so the ground meets the flat verge
    // without a step.
    return road + (beyond - road) * smooth((out - verge_) / shoulder_);
}

json Terrain::ground(const json& color) const {
    double minX = 1e300, maxX = -1e300, minZ = 1e300, maxZ = -1e300;
    for (const auto& p : road_.points()) {
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minZ = std::min(minZ, p.z), maxZ = std::max(maxZ, p.z);
    }
    // Rounded up so the grid covers at least the margin: a 100 m extent with 150 m margins and 3 m
    // cells needs 134 columns.
    const int columns = int(std::ceil((maxX - minX + 2 * margin_) / cell_));
    const int rows = int(std::ceil((maxZ - minZ + 2 * margin_) / cell_));
    const double cx = (minX + maxX) / 2, cz = (minZ + maxZ) / 2;
    json heights = json::array();
    // Both bounds are inclusive because heights belong to cell corners: one more than the cells
    // each way, stored row by row.
    for (int j = 0; j <= rows; ++j)
        for (int i = 0; i <= columns; ++i)
            heights.push_back(scene::rounded(height(cx + (i - columns / 2.0) * cell_, cz + (j - rows / 2.0) * cell_)));
    json recipe = {
        {"shape", "heightfield"}, {"columns", columns}, {"rows", rows}, {"cellSize", cell_}, {"heights", heights}};
    json o = scene::meshObject("Ground", recipe, color, scene::position(cx, 0, cz), 0, false);
    o.erase("rotation");
    o["components"].push_back({{"type", "HeightfieldCollider"}});
    return o;
}

double Terrain::standing(double x, double z) const {
    const Nearest n = nearest(x, z);
    // height() would give the gorge floor here, dropping whatever stands on a bridge.
    return std::abs(n.across) <= verge_ ? roadHeight(n.along) : height(x, z);
}

// Changes the object in place. Positioned objects add the ground's height to their own, so lifting
// one twice raises it twice.
void Terrain::lift(json& o) const {
    if (o.contains("components") && !o["components"].empty()) {
        const json& first = o["components"][0];
        if (first.value("type", "") == "MeshHolder" && first["mesh"].value("shape", "") == "road") {
            // A strip at the origin: its points are where it lies.
            for (auto& p : o["components"][0]["mesh"]["points"])
                p[1] = scene::rounded(standing(p[0].get<double>(), p[2].get<double>()));
            return;
        }
    }
    // Children of a positioned object are not visited; only groups without a position pass the
    // lift down.
    if (o.contains("position")) {
        json& p = o["position"];
        p[1] = scene::rounded(p[1].get<double>() + standing(p[0].get<double>(), p[2].get<double>()));
        return;
    }
    if (o.contains("children"))
        for (auto& child : o["children"]) lift(child);
}

} // namespace levelgen
