#include "platform/render/GridCut.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <set>

namespace {

constexpr float kCell = 48.f;

// A vertex at (x, 0, z) facing up, its uv and red channel following x and its green z.
void vertex(std::vector<float>& v, float x, float z) {
    v.insert(v.end(), {x, 0.f, z, 0.f, 1.f, 0.f, x * 0.01f, z * 0.01f, x * 0.001f, z * 0.001f, 0.5f, 1.f});
}

struct Cut {
    double area = 0.0;
    std::set<std::array<float, 3>> diagonal; // points cut on the line x = z
    int pieces = 0;
};

Cut cut(const std::vector<float>& v, const std::vector<uint32_t>& idx) {
    Cut c;
    eng::cutAlongGrid(
        v, idx, kCell, [&](int cx, int cz, const std::vector<float>& pv, const std::vector<uint32_t>& pi) {
            ++c.pieces;
            for (size_t i = 0; i < pv.size(); i += 12) {
                const float x = pv[i], z = pv[i + 2];
                EXPECT_GE(x, float(cx) * kCell - 1e-3f);
                EXPECT_LE(x, float(cx + 1) * kCell + 1e-3f);
                EXPECT_GE(z, float(cz) * kCell - 1e-3f);
                EXPECT_LE(z, float(cz + 1) * kCell + 1e-3f);
                // Every value interpolated along with the position.
                EXPECT_NEAR(pv[i + 6], x * 0.01f, 1e-4f);
                EXPECT_NEAR(pv[i + 9], z * 0.001f, 1e-5f);
                if (std::abs(x - z) < 1e-3f) c.diagonal.insert({pv[i], pv[i + 1], pv[i + 2]});
            }
            for (size_t t = 0; t + 2 < pi.size(); t += 3) {
                const float* a = &pv[pi[t] * 12];
                const float* b = &pv[pi[t + 1] * 12];
                const float* d = &pv[pi[t + 2] * 12];
                c.area += 0.5 * std::abs(double(b[0] - a[0]) * (d[2] - a[2]) - double(d[0] - a[0]) * (b[2] - a[2]));
            }
        });
    return c;
}

TEST(GridCut, EveryPieceLiesInItsCellAndTheTrianglesAreasAreKept) {
    std::vector<float> v;
    vertex(v, -50.f, -50.f);
    vertex(v, 70.f, -50.f);
    vertex(v, 70.f, 70.f);
    vertex(v, -50.f, 70.f);
    const Cut c = cut(v, {0, 1, 2, 0, 2, 3});
    EXPECT_NEAR(c.area, 120.0 * 120.0, 0.5);
    EXPECT_GE(c.pieces, 16); // each triangle spans four by four cells, about half of them
}

TEST(GridCut, ATriangleWithinOneCellIsLeftWhole) {
    std::vector<float> v;
    vertex(v, 1.f, 1.f);
    vertex(v, 5.f, 1.f);
    vertex(v, 5.f, 9.f);
    const Cut c = cut(v, {0, 1, 2});
    EXPECT_EQ(c.pieces, 1);
    EXPECT_NEAR(c.area, 16.0, 1e-4);
}

// Two triangles sharing the diagonal, each given its corners in another order: the points the
// grid cuts on it are the same to the bit from both sides, so that no crack opens between them.
TEST(GridCut, AnEdgeTwoTrianglesShareIsCutAtTheSamePointsFromBothSides) {
    std::vector<float> v;
    vertex(v, -37.f, -37.f);
    vertex(v, 130.f, -37.f);
    vertex(v, 130.f, 130.f);
    vertex(v, -37.f, 130.f);
    const Cut lower = cut(v, {0, 1, 2}), upper = cut(v, {2, 3, 0});
    EXPECT_GT(lower.diagonal.size(), 4u);
    EXPECT_EQ(lower.diagonal, upper.diagonal);
}

} // namespace
