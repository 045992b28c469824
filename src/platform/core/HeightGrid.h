#pragma once
#include <glm/vec3.hpp>
#include <nlohmann/json_fwd.hpp>

#include <vector>

namespace eng {

// Ground heights on a square grid centred on its object: columns × rows
// cells of cellSize metres, (columns + 1) × (rows + 1) heights, row by row
// from -z to +z, each row from -x to +x. The mesh that draws it and the
// collider that the wheels roll on both read it from the recipe
// {"shape": "heightfield", "columns", "rows", "cellSize", "heights"}.
struct HeightGrid {
    // A grid larger than this a side is taken for a mistake rather than built.
    static constexpr int kMaxSide = 2048;

    int columns = 0, rows = 0;
    float cellSize = 1.f;
    std::vector<float> heights;

    // False for a recipe without a whole grid of heights.
    bool valid() const;
    float height(int column, int row) const { return heights[size_t(row) * size_t(columns + 1) + size_t(column)]; }
    // The grid point in the object's frame.
    glm::vec3 point(int column, int row) const;
    float highest() const;
    float lowest() const;

    static HeightGrid fromRecipe(const nlohmann::json& recipe);
};

} // namespace eng
