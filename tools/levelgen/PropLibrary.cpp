/*
 * Keeps the level's prop kinds by name and turns one of them into scene objects beside the road.
 * The constructor checks each kind up front; place() reads the fields again, takes a pose from the
 * road for each entry of the kind's row, and builds a prefab object there.
 */
#include "PropLibrary.h"

#include "SceneObjects.h"

#include <cmath>

namespace levelgen {

using nlohmann::json;

PropLibrary::PropLibrary(const FieldReader& level, const RoadPath& road) : road_(road) {
    if (!level.has("props")) return;
    FieldReader props = level.child("props");
    for (auto& [name, value] : props.node().items()) {
        FieldReader k = props.child(name);
        check(k);
        kinds_.emplace(name, k);
    }
}

void PropLibrary::check(const FieldReader& k) {
    // Every field is read once here, so a kind no rule uses is checked too.
    k.string("model");
    k.string("name", "");
    k.string("tag", "");
    if (k.has("box")) k.numbers("box", 3);
    if (k.has("row")) k.numbers("row");
    for (const char* key : {"rotation", "spin", "turn", "offset", "shift"}) k.number(key, 0);
    k.flag("mirror", false);
}

const FieldReader& PropLibrary::kind(const std::string& name) const {
    // Throws std::out_of_range for an unknown name, so names from a level are tested with has()
    // first.
    return kinds_.at(name);
}

double PropLibrary::edgeOffset(const std::string& name, double fallback) const {
    return kind(name).number("offset", fallback);
}

double PropLibrary::yawOf(const FieldReader& k, double heading, double side, int index) const {
    // A fixed rotation wins over a spin, and a spin over a turn relative to the road. A spin of
    // 100 gives props 0 to 4 the yaws 0, 100, 200, 300 and 40.
    if (k.has("rotation")) return k.number("rotation");
    // A spin turns each next prop of a rule further, whatever the road does.
    if (k.has("spin")) return std::fmod(index * k.number("spin"), 360.0);
    double turn = k.number("turn", 0);
    return heading + (k.flag("mirror", false) && side < 0 ? -turn : turn);
}

std::vector<json> PropLibrary::place(const std::string& name, double dist, double offset, double side,
                                     int index) const {
    const FieldReader& k = kind(name);
    double shift = side * k.number("shift", 0);
    // Entries are metres ahead of dist, or behind it when negative. The road clamps them to its
    // ends: a row of -2, 0, 2 at dist 1 stands at 0, 1 and 3.
    std::vector<double> row = k.has("row") ? k.numbers("row") : std::vector<double>{0.0};
    std::vector<json> out;
    for (double along : row) {
        RoadPose p = road_.at(dist + along, offset);
        json o = {{"prefab", "models/" + k.string("model")},
                  {"name", k.string("name", k.string("model"))},
                  {"position", scene::position(p.x + shift, 0, p.z)},
                  {"rotation", scene::yaw(yawOf(k, p.heading, side, index))}};
        if (k.has("tag")) o["tag"] = k.string("tag");
        if (k.has("box")) o["components"] = json::array({scene::groundBox(json(k.numbers("box", 3)))});
        out.push_back(std::move(o));
    }
    return out;
}

} // namespace levelgen
