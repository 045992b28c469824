/*
 * Samples the road's centre line into points and answers where things lie along it. The
 * constructor adds the pieces in order, each starting from the last point and heading of the one
 * before, and measure() then sums the distances between neighbours into along_, index for index
 * with points_. Lookups work on the straight chords between samples, so an arc measures slightly
 * shorter than its true length. Labels are kept as point indices and become metres when a distance
 * is read.
 */
#include "RoadPath.h"

#include <algorithm>
#include <cmath>

namespace levelgen {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegToRad = kPi / 180.0;
constexpr double kRadToDeg = 180.0 / kPi;

} // namespace

// Samples per piece: about one every step metres, rounded half to even.
int RoadPath::samples(const FieldReader& piece, const char* key, double length, double step, int least) {
    // A 12 m piece with a 5 m step gives 2 samples. The count stays a double until both limits
    // have passed, since a tiny step could make it too large for an int.
    double n = std::max(double(least), std::nearbyint(length / step));
    // Written as a negated <= so that a NaN fails as well.
    if (!(planned_ + length <= kMaxRoadLength))
        piece.fail(key, "a road of at most " + std::to_string(int(kMaxRoadLength)) + " m in all");
    if (!(double(points_.size()) + n <= kMaxRoadPoints))
        piece.fail(key, "a road of at most " + std::to_string(int(kMaxRoadPoints)) +
                            " points in all: a larger step or a shorter road");
    planned_ += length;
    return int(n);
}

RoadPose RoadPose::moved(double ahead, double right) const {
    // Ahead is (sin, cos) and right is (cos, -sin) in x and z. At heading 90, 10 ahead adds 10 to
    // x and 3 to the right takes 3 from z.
    double rad = heading * kDegToRad;
    return {x + std::sin(rad) * ahead + std::cos(rad) * right, z + std::cos(rad) * ahead - std::sin(rad) * right,
            heading};
}

RoadPath::RoadPath(const FieldReader& road) {
    double step = road.number("step", 5.0);
    if (step <= 0) road.fail("step", "a positive number of metres");
    points_.push_back({0, 0, 0});
    auto pieces = road.list("path");
    // With at least one piece there are at least two points, which at() needs to have a segment to
    // work on.
    if (pieces.empty()) road.fail("path", "an array of pieces such as {\"straight\": 100}");
    for (const auto& piece : pieces) {
        // The last point so far is where this piece begins. A label used twice ends up on the
        // later piece.
        if (piece.has("label")) labels_[piece.string("label")] = points_.size() - 1;
        if (piece.has("straight")) addStraight(piece, step);
        else if (piece.has("right") || piece.has("left")) addArc(piece, step);
        else piece.fail("", "a piece: {\"straight\": m}, {\"right\": radius, \"turn\": deg} or {\"left\": ...}");
    }
    // Must follow the last piece: along_ is empty until then, and length() reads its last entry.
    measure();
}

void RoadPath::addStraight(const FieldReader& piece, double step) {
    double length = piece.number("straight");
    if (length <= 0) piece.fail("straight", "a positive length in metres");
    RoadPose from = points_.back();
    int n = samples(piece, "straight", length, step, 1);
    double rad = heading_ * kDegToRad;
    for (int i = 1; i <= n; ++i) {
        // Measured from the piece's start rather than added up step by step, so rounding does not
        // build up and the last sample lands on the full length.
        double d = length * i / n;
        points_.push_back({from.x + std::sin(rad) * d, from.z + std::cos(rad) * d, heading_});
    }
}

void RoadPath::addArc(const FieldReader& piece, double step) {
    bool right = piece.has("right");
    double radius = piece.number(right ? "right" : "left");
    double degrees = piece.number("turn");
    if (radius <= 0) piece.fail(right ? "right" : "left", "a positive radius in metres");
    if (degrees <= 0 || degrees >= 360) piece.fail("turn", "an angle in degrees between 0 and 360");
    double side = right ? 1 : -1, turn = degrees * side;
    // A 90 degree turn of radius 20 is about 31.4 m long, so a 5 m step gives 6 samples of 15
    // degrees each.
    int n = samples(piece, right ? "right" : "left", radius * (degrees * kDegToRad), step, 2);
    RoadPose from = points_.back();
    double rad = heading_ * kDegToRad;
    // The arc's centre lies to the right of the heading for a right turn.
    double cx = from.x + std::cos(rad) * side * radius, cz = from.z + -std::sin(rad) * side * radius;
    // The bearing from the centre to the arc's start, measured like a heading. From the origin at
    // heading 0, a right turn of radius 20 has its centre at (20, 0) and starts at -90 degrees;
    // after 90 degrees it ends at (20, 20).
    double a0 = std::atan2(from.x - cx, from.z - cz);
    for (int i = 1; i <= n; ++i) {
        double a = a0 + turn * kDegToRad * i / n;
        points_.push_back({cx + std::sin(a) * radius, cz + std::cos(a) * radius, heading_ + turn * i / n});
    }
    // Not wrapped at 360, so the headings in points_ can grow past a full turn, while those from
    // at() lie within -180 to 180.
    heading_ += turn;
}

void RoadPath::measure() {
    along_ = {0.0};
    for (size_t i = 1; i < points_.size(); ++i)
        along_.push_back(along_.back() + std::hypot(points_[i].x - points_[i - 1].x, points_[i].z - points_[i - 1].z));
}

RoadPose RoadPath::at(double dist, double offset) const {
    dist = std::clamp(dist, 0.0, length());
    // Finds the first sample at or past dist and steps back to the segment before it. With samples
    // at 0, 5 and 10, dist 7 falls in segment 1 with t = 0.4. The min keeps i + 1 a valid index.
    size_t i = std::lower_bound(along_.begin(), along_.end(), dist) - along_.begin();
    i = std::min(i == 0 ? 0 : i - 1, points_.size() - 2);
    const RoadPose &a = points_[i], &b = points_[i + 1];
    double t = (dist - along_[i]) / std::max(1e-6, along_[i + 1] - along_[i]);
    double x = a.x + (b.x - a.x) * t, z = a.z + (b.z - a.z) * t;
    // The heading is the chord's, so it is constant within a segment and changes at the samples.
    double hx = b.x - a.x, hz = b.z - a.z, n = std::hypot(hx, hz);
    hx /= n;
    hz /= n;
    // Right of the heading, with +z forward and +x right.
    return {x + hz * offset, z - hx * offset, std::atan2(hx, hz) * kRadToDeg};
}

double RoadPath::distance(const FieldReader& r, const std::string& key) const {
    double d = parseDistance(r, key);
    // Checked after the sum is worked out, so "end+5" is refused here although it parses.
    if (d < 0 || d > length())
        r.fail(key, "a distance within the road's " + std::to_string(int(length())) + " m, not " + std::to_string(d));
    return d;
}

double RoadPath::parseDistance(const FieldReader& r, const std::string& key) const {
    const char* expected = "a distance: metres, \"end\", \"end-12\", or a path label such as \"bridge+20\"";
    const auto& v = r.raw(key);
    if (v.is_number()) return v.get<double>();
    if (!v.is_string()) r.fail(key, expected);
    std::string text = v.get<std::string>();
    // The name ends at the first sign, so a label containing + or - cannot be found. On a 300 m
    // road "end-12" gives 300 - 12 = 288.
    size_t sign = text.find_first_of("+-");
    std::string name = text.substr(0, sign);
    double base = 0;
    if (name == "end") base = length();
    else if (auto it = labels_.find(name); it != labels_.end()) base = along_[it->second];
    else r.fail(key, expected);
    if (sign == std::string::npos) return base;
    std::string rest = text.substr(sign + 1);
    char* stop = nullptr;
    double metres = std::strtod(rest.c_str(), &stop);
    // The number must use up the whole rest: "bridge+20m" fails.
    if (rest.empty() || *stop != '\0') r.fail(key, expected);
    return text[sign] == '+' ? base + metres : base - metres;
}

double RoadPath::distanceFrom(double x, double z) const {
    double best = 1e300;
    for (size_t i = 1; i < points_.size(); ++i) {
        const RoadPose &a = points_[i - 1], &b = points_[i];
        double dx = b.x - a.x, dz = b.z - a.z, len2 = dx * dx + dz * dz;
        // Projects the point onto the segment and clamps to its ends; a segment of no length
        // counts as its start point.
        double t = len2 > 0 ? std::clamp(((x - a.x) * dx + (z - a.z) * dz) / len2, 0.0, 1.0) : 0.0;
        best = std::min(best, std::hypot(x - (a.x + dx * t), z - (a.z + dz * t)));
    }
    return best;
}

double RoadPath::distance(const FieldReader& r, const std::string& key, double fallback) const {
    // The fallback is returned as it is, without the range check.
    return r.has(key) ? distance(r, key) : fallback;
}

} // namespace levelgen
