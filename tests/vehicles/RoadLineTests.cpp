/*
 * Checks the road lookup against a plain scan that measures the distance to every segment. Random
 * points around several road shapes, and the middle of each segment, must get the same answer from
 * both. A second test pins down what such sampling hardly reaches: lines too short to form a
 * segment, the exact edge, and coordinates far away or not a number.
 */
#include "vehicles/RoadLine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>
#include <random>
#include <string>
#include <vector>

namespace {

// The plain answer the grid must give: within the half width of any segment.
bool coveredByScan(const std::vector<glm::vec2>& line, float halfWidth, glm::vec2 p) {
    // Starting at 1 means a line of no points or one point has no segment and covers nothing.
    for (size_t i = 1; i < line.size(); ++i) {
        const glm::vec2 a = line[i - 1], ab = line[i] - a;
        const float len2 = glm::dot(ab, ab);
        // t is the nearest place along the segment, clamped to its ends, so the road has round
        // caps. For (0,0) to (100,0) and p = (50,4.9), t = 5000 / 10000 = 0.5 and the distance is
        // 4.9. A zero-length segment takes t = 0, which avoids dividing by zero and measures to
        // the point itself.
        const float t = len2 > 0.f ? glm::clamp(glm::dot(p - a, ab) / len2, 0.f, 1.f) : 0.f;
        if (glm::distance(p, a + t * ab) <= halfWidth) return true;
    }
    return false;
}

TEST(RoadLine, AnswersAsAScanOfEverySegmentDoes) {
    struct Case {
        std::string name;
        std::vector<glm::vec2> line;
        float halfWidth;
    };
    std::vector<glm::vec2> winding, longHaul;
    for (int i = 0; i <= 60; ++i) winding.push_back({40.f * std::sin(float(i) * 0.3f), float(i) * 12.f});
    for (int i = 0; i <= 400; ++i) longHaul.push_back({float(i) * 25.f, 300.f * std::sin(float(i) * 0.05f)});
    const std::vector<Case> cases = {
        {"a straight road", {{0, 0}, {0, 500}}, 4.f},
        {"a winding road", winding, 5.f},
        {"a long haul of 10 km: longer cells", longHaul, 6.f},
        {"a repeated point (a zero-length segment)", {{0, 0}, {0, 0}, {30, 0}}, 3.f},
        {"no width: only the line itself", {{0, 0}, {50, 0}}, 0.f},
    };
    // The fixed seed repeats the same sequence on each run. The generator carries on from case to
    // case, so adding or reordering cases changes the points that later ones get.
    std::mt19937 random(7);
    for (const Case& c : cases) {
        const RoadLine road(c.line, c.halfWidth);
        glm::vec2 lo = c.line[0], hi = c.line[0];
        for (glm::vec2 p : c.line) lo = glm::min(lo, p), hi = glm::max(hi, p);
        // The margin is wider than the largest half width, 6, so samples also fall clear of the
        // road.
        lo -= 30.f, hi += 30.f;
        std::uniform_real_distribution<float> x(lo.x, hi.x), y(lo.y, hi.y);
        int covered = 0;
        for (int i = 0; i < 4000; ++i) {
            const glm::vec2 p(x(random), y(random));
            const bool want = coveredByScan(c.line, c.halfWidth, p);
            covered += want;
            // ASSERT ends the test at the first mismatch instead of reporting up to 4000 of them.
            ASSERT_EQ(road.covers(p), want) << c.name << " at " << p.x << ", " << p.y;
        }
        // Points on the line, and just beyond the edge of a straight stretch.
        for (size_t i = 1; i < c.line.size(); ++i) {
            const glm::vec2 mid = 0.5f * (c.line[i - 1] + c.line[i]);
            EXPECT_EQ(road.covers(mid), coveredByScan(c.line, c.halfWidth, mid)) << c.name;
        }
        // A line without width has no area for random points to hit; its covered answer comes from
        // the midpoint check, here at (25, 0).
        if (c.halfWidth > 0.f) {
            EXPECT_GT(covered, 0) << c.name << ": the samples should reach the road";
        }
    }
}

TEST(RoadLine, FewerThanTwoPointsAndFarPointsAreNotOnTheRoad) {
    EXPECT_FALSE(RoadLine().covers({0, 0}));
    // A single point is no road, even at that very point and with a width of 5.
    EXPECT_FALSE(RoadLine({{0, 0}}, 5.f).covers({0, 0}));
    const RoadLine road({{0, 0}, {100, 0}}, 5.f);
    EXPECT_TRUE(road.covers({50, 4.9f}));
    EXPECT_FALSE(road.covers({50, 5.1f}));
    EXPECT_FALSE(road.covers({1e7f, 0}));
    EXPECT_FALSE(road.covers({-1e7f, -1e7f}));
    // NaN fails every ordered comparison, and converting it to an integer cell index would be
    // undefined, so it needs its own check.
    EXPECT_FALSE(road.covers({NAN, 0}));
}

} // namespace
