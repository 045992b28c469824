/*
 * Splits each triangle first into columns along x, then each column into cells along z, and hands
 * every resulting convex polygon to the callback as a triangle fan. A triangle within one cell
 * skips the clipping and keeps its vertices unchanged.
 */
#include "platform/render/GridCut.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace eng {

namespace {

constexpr size_t kFloats = 12;
using Vertex = std::array<float, kFloats>;
using Polygon = std::vector<Vertex>;

// The point where the edge a-b crosses the line coordinate[axis] = at, the same whichever way
// round the edge is given.
Vertex crossing(Vertex a, Vertex b, size_t axis, float at) {
    if (b < a) std::swap(a, b);
    // The divisor is not zero, because clip calls this only for ends strictly on opposite sides.
    const float t = (at - a[axis]) / (b[axis] - a[axis]);
    Vertex v;
    for (size_t k = 0; k < kFloats; ++k) v[k] = a[k] + (b[k] - a[k]) * t;
    // Set exactly, since rounding could leave the point beside the line and out of step with the
    // next cell.
    v[axis] = at;
    return v;
}

// The part of a convex polygon on one side of the line coordinate[axis] = at.
Polygon clip(const Polygon& in, size_t axis, float at, bool above) {
    Polygon out;
    const auto inside = [&](const Vertex& v) { return above ? v[axis] >= at : v[axis] <= at; };
    for (size_t i = 0; i < in.size(); ++i) {
        const Vertex& a = in[i];
        const Vertex& b = in[(i + 1) % in.size()];
        if (inside(a)) out.push_back(a);
        // A vertex on the line counts as inside for both sides and is already kept, so a crossing
        // there would duplicate it.
        if (inside(a) != inside(b) && a[axis] != at && b[axis] != at) out.push_back(crossing(a, b, axis, at));
    }
    return out;
}

int cellOf(float x, float size) {
    // Floor keeps negative cells apart: -0.5 at size 1 is cell -1, where truncation would give 0.
    return int(std::floor(x / size));
}

} // namespace

void cutAlongGrid(const std::vector<float>& vertices, const std::vector<uint32_t>& indices, float size,
                  const GridPiece& piece) {
    std::vector<float> v;
    std::vector<uint32_t> idx;
    // The two buffers are reused for the next piece, so the callback must copy what it keeps.
    // Polygons that only touch a cell have fewer than three points and are dropped.
    const auto emit = [&](int cx, int cz, const Polygon& p) {
        if (p.size() < 3) return;
        v.clear();
        idx.clear();
        for (const Vertex& q : p) v.insert(v.end(), q.begin(), q.end());
        // Four points give (0, 1, 2) and (0, 2, 3).
        for (uint32_t k = 1; k + 1 < p.size(); ++k) idx.insert(idx.end(), {0u, k, k + 1});
        piece(cx, cz, v, idx);
    };
    for (size_t t = 0; t + 2 < indices.size(); t += 3) {
        Polygon tri(3);
        for (size_t k = 0; k < 3; ++k)
            std::copy_n(vertices.begin() + std::ptrdiff_t(indices[t + k] * kFloats), kFloats, tri[k].begin());
        float x0 = tri[0][0], x1 = x0, z0 = tri[0][2], z1 = z0;
        for (const Vertex& q : tri)
            x0 = std::min(x0, q[0]), x1 = std::max(x1, q[0]), z0 = std::min(z0, q[2]), z1 = std::max(z1, q[2]);
        const int cx0 = cellOf(x0, size), cx1 = cellOf(x1, size), cz0 = cellOf(z0, size), cz1 = cellOf(z1, size);
        if (cx0 == cx1 && cz0 == cz1) {
            emit(cx0, cz0, tri);
            continue;
        }
        for (int cx = cx0; cx <= cx1; ++cx) {
            const Polygon column = clip(clip(tri, 0, float(cx) * size, true), 0, float(cx + 1) * size, false);
            if (column.size() < 3) continue;
            for (int cz = cz0; cz <= cz1; ++cz)
                emit(cx, cz, clip(clip(column, 2, float(cz) * size, true), 2, float(cz + 1) * size, false));
        }
    }
}

} // namespace eng
