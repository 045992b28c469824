#pragma once
#include "FieldReader.h"
#include "KeepOut.h"
#include "PropLibrary.h"
#include "RoadPath.h"
#include "SeededRandom.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace levelgen {

// Props repeated along the road: a stop every so many metres, one prop on
// each listed side, the kinds and their distances from the road edge taken
// in turn (or, for the distances, drawn from a seeded range).
class PlacementRule {
public:
    PlacementRule(const FieldReader& rule, const RoadPath& road, const PropLibrary& props, double roadWidth,
                  const KeepOuts& keepOut);

    // One object named after the rule holding every prop it placed, none of
    // them in a keep-out area.
    nlohmann::json expand();

private:
    void readOffsets();
    void readSides();
    std::vector<double> sidesAt(int stop) const;
    double edgeOffset(const std::string& kind, int index);
    bool keptOut(const nlohmann::json& position) const;

    const FieldReader& rule_;
    const RoadPath& road_;
    const PropLibrary& props_;
    const KeepOuts& keepOut_;
    double halfWidth_;
    std::vector<std::string> kinds_;
    std::vector<double> gaps_;
    std::vector<double> offsets_;                    // from the road edge, in turn
    std::optional<std::pair<double, double>> range_; // or drawn between these
    std::vector<double> sides_;                      // -1 left, +1 right, in turn; empty: both
    SeededRandom random_;
};

} // namespace levelgen
