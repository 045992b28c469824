#pragma once
#include "FieldReader.h"

#include <map>
#include <string>
#include <vector>

namespace levelgen {

// Bounds a real level stays far inside; past them a description is a
// mistake that would take hours or all memory to expand.
constexpr double kMaxRoadLength = 100'000; // m
constexpr double kMaxRoadPoints = 100'000;
constexpr int kMaxStops = 10'000; // of one rule along the road, or of the centre line's dashes

// A point beside the road: its ground position and the road's heading there,
// in degrees from +z toward +x.
struct RoadPose {
    double x = 0, z = 0, heading = 0;

    // The point this far ahead along the heading and to its right.
    RoadPose moved(double ahead, double right) const;
};

// The road's centre line: a chain of straights and arcs from the origin,
// heading +z, sampled every few metres. Everything else in a level is placed
// by distance along it and offset from it.
class RoadPath {
public:
    explicit RoadPath(const FieldReader& road);

    double length() const { return along_.back(); }
    const std::vector<RoadPose>& points() const { return points_; }
    const std::vector<double>& distances() const { return along_; }
    // The point dist metres along the road, offset metres to its right.
    RoadPose at(double dist, double offset = 0) const;
    // A distance written as metres, "end", "end-12", "<label>" or "<label>+20".
    double distance(const FieldReader& r, const std::string& key) const;
    double distance(const FieldReader& r, const std::string& key, double fallback) const;
    // The distance from (x, z) to the nearest point of the centre line.
    double distanceFrom(double x, double z) const;

private:
    void addStraight(const FieldReader& piece, double step);
    void addArc(const FieldReader& piece, double step);
    int samples(const FieldReader& piece, const char* key, double length, double step, int least);
    void measure();
    double parseDistance(const FieldReader& r, const std::string& key) const;

    std::vector<RoadPose> points_;
    std::vector<double> along_;
    std::map<std::string, size_t> labels_; // label -> index of the piece's first point
    double heading_ = 0;
    double planned_ = 0; // metres of the pieces read so far
};

} // namespace levelgen
