#pragma once
#include "FieldReader.h"
#include "RoadPath.h"

#include <nlohmann/json.hpp>

#include <map>
#include <string>
#include <vector>

namespace levelgen {

// The level's kinds of props (a tree, a crate, a row of cones): which model
// prefab, name, tag and ground collider, how it turns, and how it sits
// beside the road.
class PropLibrary {
public:
    PropLibrary(const FieldReader& level, const RoadPath& road);

    bool has(const std::string& kind) const { return kinds_.count(kind) != 0; }
    // The kind's own distance from the road edge, if it sets one.
    double edgeOffset(const std::string& kind, double fallback) const;
    // The objects of one prop dist metres along the road, offset metres to
    // its right (side: +1 right, -1 left); index counts the props of a rule.
    std::vector<nlohmann::json> place(const std::string& kind, double dist, double offset, double side,
                                      int index) const;

private:
    static void check(const FieldReader& k);
    const FieldReader& kind(const std::string& name) const;
    double yawOf(const FieldReader& k, double heading, double side, int index) const;

    const RoadPath& road_;
    std::map<std::string, FieldReader> kinds_;
};

} // namespace levelgen
