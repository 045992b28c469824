/*
 * Reads a grid of ground heights from JSON and works out where its points lie and how high and low
 * they reach. Broken input gives up the whole grid: the result is a default one without cells,
 * which valid() refuses.
 */
#include "platform/core/HeightGrid.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace eng {

bool HeightGrid::valid() const {
    return columns > 0 && rows > 0 && cellSize > 0.f && heights.size() == size_t(columns + 1) * size_t(rows + 1);
}

glm::vec3 HeightGrid::point(int column, int row) const {
    // With 4 columns of 2 m, column 0 is at x = -4, column 2 at 0 and column 4 at 4.
    return {(float(column) - float(columns) / 2.f) * cellSize, height(column, row),
            (float(row) - float(rows) / 2.f) * cellSize};
}

float HeightGrid::highest() const {
    return heights.empty() ? 0.f : *std::max_element(heights.begin(), heights.end());
}

float HeightGrid::lowest() const {
    return heights.empty() ? 0.f : *std::min_element(heights.begin(), heights.end());
}

HeightGrid HeightGrid::fromRecipe(const nlohmann::json& r) {
    HeightGrid g;
    if (!r.is_object()) return g;
    // A missing or non-integer side becomes 0, which valid() refuses below; 5000 is cut to 2048.
    auto whole = [&](const char* key) {
        const auto it = r.find(key);
        return it != r.end() && it->is_number_integer() ? std::clamp(it->get<int>(), 0, kMaxSide) : 0;
    };
    g.columns = whole("columns");
    g.rows = whole("rows");
    if (auto it = r.find("cellSize"); it != r.end() && it->is_number()) g.cellSize = it->get<float>();
    if (auto it = r.find("heights"); it != r.end() && it->is_array()) {
        g.heights.reserve(it->size());
        for (const auto& h : *it) {
            if (!h.is_number() || !std::isfinite(h.get<float>())) return {};
            g.heights.push_back(h.get<float>());
        }
    }
    if (!g.valid()) return {};
    return g;
}

} // namespace eng
