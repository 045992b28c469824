/*
 * Two shortcuts for convex hulls are checked against results that are known or can be computed
 * directly. Thinning a point cloud must leave its hull unchanged, which is tested by comparing how
 * far both sets extend in many random directions. A hull built from a scaled box must then report
 * ray entries and contained points where the geometry of the box puts them.
 */
#include "platform/physics/HullCandidates.h"
#include "platform/physics/HullShape.h"
#include "platform/render/MeshBuilder.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

namespace {

// The furthest extent of the points along dir. Two sets with the same reach in every direction
// have the same convex hull, so comparing this number avoids building one. An empty set gives
// -1e30.
float reach(const std::vector<glm::vec3>& points, const glm::vec3& dir) {
    float best = -1e30f;
    for (const glm::vec3& p : points) best = std::max(best, glm::dot(p, dir));
    return best;
}

std::vector<glm::vec3> dentedBox() {
    // A dense box with a corner pushed in and some vertices jittered either way.
    std::vector<glm::vec3> points = eng::MeshBuilder::box({2, 1.4f, 4.4f}, glm::vec3(0.f), 15).positions;
    // A fixed seed gives the same cloud on each run with the same library.
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> jitter(-0.05f, 0.05f);
    for (glm::vec3& p : points) {
        if (glm::distance(p, glm::vec3(1, 0.7f, 2.2f)) < 1.f) p -= glm::vec3(0.3f, 0.2f, 0.4f);
        // This tests z after the dent has moved the point: a vertex of the dent at z 2.2 drops to
        // 1.8 and is still jittered, one at 1.8 drops to 1.4 and is not.
        if (p.z > 1.5f) p += glm::vec3(jitter(rng), jitter(rng), jitter(rng));
    }
    return points;
}

struct Cloud {
    std::string what;
    std::vector<glm::vec3> points;
    bool thinned; // most of the points can go
};

TEST(HullCandidates, TheHullOfTheCandidatesIsTheHullOfAll) {
    const Cloud clouds[] = {
        {"dented dense box", dentedBox(), true},
        {"sphere: every vertex is a corner", eng::MeshBuilder::sphere(1.f, 24).positions, false},
        {"flat sheet", eng::MeshBuilder::plane({4, 4}).positions, false},
        {"a few points", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0.2f, 0.2f, 0.2f}}, false},
    };
    std::mt19937 rng(11);
    std::normal_distribution<float> g;
    for (const Cloud& c : clouds) {
        const std::vector<glm::vec3> kept = eng::hullCandidates(c.points);
        EXPECT_LE(kept.size(), c.points.size()) << c.what;
        if (c.thinned) {
            EXPECT_LT(kept.size(), c.points.size() / 4) << c.what;
        }
        for (int i = 0; i < 500; ++i) {
            // Three normally distributed values, normalised, spread the directions evenly over the
            // sphere.
            const glm::vec3 dir = glm::normalize(glm::vec3(g(rng), g(rng), g(rng)));
            EXPECT_NEAR(reach(kept, dir), reach(c.points, dir), 1e-4f) << c.what;
        }
    }
}

// Rays meet a hull at its faces, from any side, and pass out of one they start in.
TEST(HullShape, RaysEnterAtTheFacesAndStartingInsideMisses) {
    // The last argument stretches the box along z, so it reaches from -1 to 1 in x and y but from
    // -2 to 2 in z.
    const eng::HullShape hull(eng::MeshBuilder::box({2, 2, 2}, glm::vec3(0.f), 4).positions, {1, 1, 2});
    struct Ray {
        const char* what;
        btVector3 from, to;
        bool hits;
        float fraction;
        btVector3 normal;
    };
    // The fraction is the part of the ray travelled before entry: from x -5 to 5 the face at -1 is
    // met after 4 of 10 units, so 0.4.
    const Ray rays[] = {
        {"along x", {-5, 0, 0}, {5, 0, 0}, true, 0.4f, {-1, 0, 0}},
        {"down onto the top", {0.3f, 4, 0.5f}, {0.3f, 0, 0.5f}, true, 0.75f, {0, 1, 0}},
        {"into the stretched end", {0, 0, 6}, {0, 0, 0}, true, 4.f / 6.f, {0, 0, 1}},
        {"past a corner", {-5, 1.2f, 0}, {5, 1.2f, 0}, false, 0, {}},
        {"too short", {-5, 0, 0}, {-2, 0, 0}, false, 0, {}},
        {"from inside", {0, 0, 0}, {5, 0, 0}, false, 0, {}},
    };
    for (const Ray& r : rays) {
        float fraction = -1;
        btVector3 normal;
        ASSERT_EQ(hull.rayEntry(r.from, r.to, fraction, normal), r.hits) << r.what;
        if (!r.hits) continue;
        EXPECT_NEAR(fraction, r.fraction, 1e-5f) << r.what;
        EXPECT_NEAR((normal - r.normal).length(), 0.f, 1e-5f) << r.what;
    }
    // A z of 1.9 is inside thanks to the stretch alone; 2.1 lies just past the end.
    EXPECT_TRUE(hull.contains({0.9f, -0.9f, 1.9f}));
    EXPECT_FALSE(hull.contains({0.9f, -0.9f, 2.1f}));
}

} // namespace
