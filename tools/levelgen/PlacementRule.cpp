#include "PlacementRule.h"

#include <cmath>

namespace levelgen {

using nlohmann::json;

namespace {

template <class T> const T& cycled(const std::vector<T>& v, int i) {
    return v[size_t(i) % v.size()];
}

std::uint64_t seedOf(const FieldReader& rule) {
    double seed = rule.number("seed", 1);
    if (seed < 0 || seed > 1e15 || seed != std::floor(seed)) rule.fail("seed", "a whole number, 0 or more");
    return std::uint64_t(seed);
}

} // namespace

PlacementRule::PlacementRule(const FieldReader& rule, const RoadPath& road, const PropLibrary& props, double roadWidth)
    : rule_(rule), road_(road), props_(props), halfWidth_(roadWidth / 2), random_(seedOf(rule)) {
    rule.string("name");
    kinds_ = rule.strings("kinds");
    for (const auto& k : kinds_)
        if (!props.has(k)) rule.fail("kinds", "names of prop kinds listed under props, not \"" + k + "\"");
    gaps_ = rule.has("every") ? std::vector<double>{rule.number("every")} : rule.numbers("gaps");
    for (double g : gaps_)
        if (g <= 0) rule.fail(rule.has("every") ? "every" : "gaps", "positive distances in metres");
    if (rule.has("offset") && rule.raw("offset").is_object()) {
        FieldReader range = rule.child("offset");
        if (range.number("max") < range.number("min")) range.fail("max", "a number not below min");
    } else if (rule.has("offset")) {
        rule.numbers("offset");
    }
    if (rule.has("sides") && rule.raw("sides").is_array())
        for (const auto& s : rule.strings("sides"))
            if (s != "left" && s != "right") rule.fail("sides", "\"both\" or an array of \"left\" and \"right\"");
}

std::vector<double> PlacementRule::sidesAt(int stop) const {
    json sides = rule_.raw("sides", "both");
    if (sides == "both") return {-1, 1};
    if (!sides.is_array()) rule_.fail("sides", "\"both\" or an array of \"left\" and \"right\"");
    return {cycled(rule_.strings("sides"), stop) == "left" ? -1.0 : 1.0};
}

double PlacementRule::gapAfter(int stop) const {
    return cycled(gaps_, stop);
}

double PlacementRule::edgeOffset(const std::string& kind, int index) {
    double fallback = 0;
    if (rule_.has("offset") && rule_.raw("offset").is_object()) {
        FieldReader range = rule_.child("offset");
        fallback = random_.between(range.number("min"), range.number("max"));
    } else if (rule_.has("offset")) {
        fallback = cycled(rule_.numbers("offset"), index);
    }
    return props_.edgeOffset(kind, fallback);
}

json PlacementRule::expand() {
    json children = json::array();
    double until = road_.distance(rule_, "until", road_.length());
    int index = 0, stop = 0;
    for (double d = road_.distance(rule_, "from", 0); d < until; d += gapAfter(stop++)) {
        for (double side : sidesAt(stop)) {
            const std::string& kind = cycled(kinds_, index);
            double offset = side * (halfWidth_ + edgeOffset(kind, index));
            for (auto& o : props_.place(kind, d, offset, side, index)) children.push_back(std::move(o));
            ++index;
        }
    }
    return {{"name", rule_.string("name")}, {"children", children}};
}

} // namespace levelgen
