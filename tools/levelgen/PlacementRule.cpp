/*
 * Turns one rule into props along the road. The constructor reads and checks the kinds, gaps,
 * offsets and sides; expand() then walks the road by distance, asks the prop library for the
 * objects of each stop and side, and drops those too near the road or in a keep-out area. Two
 * counters drive the turns: the stop number picks gaps and sides, the prop index picks kinds and
 * offsets.
 */
#include "PlacementRule.h"

#include <algorithm>
#include <cmath>

namespace levelgen {

using nlohmann::json;

namespace {

// Wraps i round the list, so v must not be empty: the modulo would divide by zero. With three
// entries, i = 4 gives entry 1.
template <class T> const T& cycled(const std::vector<T>& v, int i) {
    return v[size_t(i) % v.size()];
}

// How far off the asphalt a rule's props keep at the least, m.
constexpr double kRoadMargin = 0.5;

std::uint64_t seedOf(const FieldReader& rule) {
    double seed = rule.number("seed", 1);
    // A double holds whole numbers up to this bound exactly, so the cast below loses nothing.
    if (seed < 0 || seed > 1e15 || seed != std::floor(seed)) rule.fail("seed", "a whole number, 0 or more");
    return std::uint64_t(seed);
}

} // namespace

PlacementRule::PlacementRule(const FieldReader& rule, const RoadPath& road, const PropLibrary& props, double roadWidth,
                             const KeepOuts& keepOut)
    : rule_(rule), road_(road), props_(props), keepOut_(keepOut), halfWidth_(roadWidth / 2), random_(seedOf(rule)) {
    rule.string("name");
    kinds_ = rule.strings("kinds");
    for (const auto& k : kinds_)
        if (!props.has(k)) rule.fail("kinds", "names of prop kinds listed under props, not \"" + k + "\"");
    gaps_ = rule.has("every") ? std::vector<double>{rule.number("every")} : rule.numbers("gaps");
    // A gap of zero or less would keep expand() from moving forward along the road.
    for (double g : gaps_)
        if (g <= 0) rule.fail(rule.has("every") ? "every" : "gaps", "positive distances in metres");
    readOffsets();
    readSides();
}

void PlacementRule::readOffsets() {
    if (!rule_.has("offset")) return;
    if (!rule_.raw("offset").is_object()) {
        offsets_ = rule_.numbers("offset");
        return;
    }
    FieldReader range = rule_.child("offset");
    range_ = {range.number("min"), range.number("max")};
    if (range_->second < range_->first) range.fail("max", "a number not below min");
}

void PlacementRule::readSides() {
    const char* expected = "\"both\" or an array of \"left\" and \"right\"";
    json sides = rule_.raw("sides", "both");
    // sides_ stays empty here, which sidesAt() reads as both sides.
    if (sides == "both") return;
    if (!sides.is_array()) rule_.fail("sides", expected);
    for (const auto& s : rule_.strings("sides")) {
        if (s != "left" && s != "right") rule_.fail("sides", expected);
        sides_.push_back(s == "left" ? -1.0 : 1.0);
    }
}

std::vector<double> PlacementRule::sidesAt(int stop) const {
    if (sides_.empty()) return {-1, 1};
    return {cycled(sides_, stop)};
}

double PlacementRule::edgeOffset(const std::string& kind, int index) {
    double fallback = 0;
    // The draw comes before the kind's own offset is looked up, so a kind that sets one still uses
    // up a number and the props after it keep theirs.
    if (range_) fallback = random_.between(range_->first, range_->second);
    if (!offsets_.empty()) fallback = cycled(offsets_, index);
    return props_.edgeOffset(kind, fallback);
}

bool PlacementRule::keptOut(const json& position) const {
    double x = position[0].get<double>(), z = position[2].get<double>();
    // A rule's props stand beside the road, also where it passes another
    // stretch of itself, and never in a keep-out area such as a river.
    if (road_.distanceFrom(x, z) < halfWidth_ + kRoadMargin) return true;
    return std::any_of(keepOut_.begin(), keepOut_.end(), [&](const KeepOut& k) { return k.contains(x, z); });
}

json PlacementRule::expand() {
    json children = json::array();
    double until = road_.distance(rule_, "until", road_.length());
    int index = 0, stop = 0;
    // Gaps of 10 and 20 from 0 give stops at 0, 10, 30 and 40; a stop exactly at until is left
    // out.
    for (double d = road_.distance(rule_, "from", 0); d < until; d += cycled(gaps_, stop++)) {
        if (stop >= kMaxStops)
            rule_.fail(rule_.has("every") ? "every" : "gaps",
                       "gaps that make at most " + std::to_string(kMaxStops) + " stops along the road");
        for (double side : sidesAt(stop)) {
            const std::string& kind = cycled(kinds_, index);
            // On a road 8 m wide, an edge offset of 2 on the left gives -1 * (4 + 2) = -6.
            double offset = side * (halfWidth_ + edgeOffset(kind, index));
            for (auto& o : props_.place(kind, d, offset, side, index))
                if (!keptOut(o["position"])) children.push_back(std::move(o));
            // Counts dropped props too, so a new keep-out area does not change the kinds of the
            // props after it.
            ++index;
        }
    }
    return {{"name", rule_.string("name")}, {"children", children}};
}

} // namespace levelgen
