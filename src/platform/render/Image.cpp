/*
 * Moves pictures between files and memory through stb, at four bytes a pixel throughout. The
 * decoded pixels are copied into the vector and stb's own buffer is freed.
 */
#include "platform/render/Image.h"

#include <algorithm>
#include <cstring>
#include <stb_image.h>
#include <stb_image_write.h>

namespace eng {

Image Image::load(const std::string& path, std::string* error) {
    Image img;
    int n = 0;
    // The 4 asks for RGBA whatever the file holds; n only receives the file's own channel count.
    unsigned char* data = stbi_load(path.c_str(), &img.width, &img.height, &n, 4);
    if (!data) {
        if (error) *error = stbi_failure_reason() ? stbi_failure_reason() : "unreadable image";
        return {};
    }
    img.rgba.assign(data, data + size_t(img.width) * size_t(img.height) * 4);
    stbi_image_free(data);
    return img;
}

bool Image::savePng(const std::string& path) const {
    if (empty()) return false;
    return stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4) != 0;
}

void Image::flipRows() {
    size_t stride = size_t(width) * 4;
    std::vector<uint8_t> row(stride);
    // With 5 rows, 0 and 4 trade places, then 1 and 3, and row 2 stays.
    for (int y = 0; y < height / 2; ++y) {
        uint8_t* a = rgba.data() + size_t(y) * stride;
        uint8_t* b = rgba.data() + size_t(height - 1 - y) * stride;
        std::memcpy(row.data(), a, stride);
        std::memcpy(a, b, stride);
        std::memcpy(b, row.data(), stride);
    }
}

} // namespace eng
