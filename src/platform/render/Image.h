#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace eng {

// An RGBA8 picture in memory, top row first.
struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;

    bool empty() const { return width <= 0 || height <= 0; }
    // A PNG (or any format the image reader knows); empty on failure.
    static Image load(const std::string& path, std::string* error = nullptr);
    bool savePng(const std::string& path) const;
    void flipRows();
};

} // namespace eng
