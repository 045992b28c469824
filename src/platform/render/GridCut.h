#pragma once
#include <cstdint>
#include <functional>
#include <vector>

namespace eng {

// Cuts triangles of interleaved vertices (12 floats each: position, normal, uv, colour, as
// appendVertices writes them) along the lines x = k * size and z = k * size, so that every
// piece lies in one square of that grid. Every value is interpolated along the cut edges, so
// the pieces draw as the triangle did; a point on an edge two triangles share is worked out
// the same way from both, so that no crack opens between them.
// piece(cellX, cellZ, vertices, indices) gets each square's share of each triangle: its
// vertices and its triangles' indices into them.
using GridPiece =
    std::function<void(int cellX, int cellZ, const std::vector<float>& vertices, const std::vector<uint32_t>& indices)>;
void cutAlongGrid(const std::vector<float>& vertices, const std::vector<uint32_t>& indices, float size,
                  const GridPiece& piece);

} // namespace eng
