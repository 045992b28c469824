#pragma once
#include "FieldReader.h"
#include "RoadPath.h"

#include <nlohmann/json.hpp>

#include <vector>

namespace levelgen {

// Ground with height around the road. The road keeps the height its `rise`
// gives it along its length, on a flat verge as wide as a cell or two, so the
// ground's triangles never cut into it; beyond the verge the ground banks up
// or down over `shoulder` metres to the hills (`hills`: `height`, `every`
// metres between crests) or to a `drop` beside the road (a ravine); a
// `valley` (`floor` metres either side of the road, then walls of `height`
// over `width` metres) keeps the hills back from the road.
class Terrain {
public:
    Terrain(const FieldReader& terrain, const RoadPath& road, double roadWidth);

    // The ground's height at a point, and the road's at a distance along it.
    double height(double x, double z) const;
    double roadHeight(double dist) const;
    // The ground object: drawn from a heightfield and rolled on.
    nlohmann::json ground(const nlohmann::json& color) const;
    // Raises an object of the flat scene onto the ground: objects by their
    // position, groups by their children, road strips point by point. What
    // stands on the road or its verge keeps the road's height, over a gorge too.
    void lift(nlohmann::json& object) const;
    // A bridge from one distance to another: where it stands over a drop,
    // the drop runs on under the road, a gorge that only the bridge crosses.
    void spanGorge(double from, double until) { gorges_.push_back({from, until}); }
    // How deep the ground lies below the road at this distance because of a gorge (0: none).
    double gorgeDepth(double along) const;

private:
    struct Rise {
        double at, height;
    };
    struct Drop {
        double from, until, side, depth; // side: -1 left, 1 right, 0 both
    };
    struct Span {
        double from, until;
    };
    struct Nearest {
        double along, across; // metres along the road; metres right of it (negative: left)
    };
    Nearest nearest(double x, double z) const;
    double hills(double x, double z) const;
    // The ground beside the road, without a gorge.
    double beside(double x, double z, const Nearest& n, double road, double out) const;
    // Where an object stands: on the road's height within the verge, else on the ground.
    double standing(double x, double z) const;

    static constexpr double kAbutment = 3; // metres of each bridge end that rest on the ground

    const RoadPath& road_;
    double halfWidth_, cell_, margin_, verge_, shoulder_, hillHeight_, hillEvery_;
    double valleyFloor_ = 0, valleyHeight_ = 0, valleyWidth_ = 1;
    std::vector<Rise> rise_;
    std::vector<Drop> drops_;
    std::vector<Span> gorges_;
};

} // namespace levelgen
