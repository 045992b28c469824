/*
 * Packs small pictures into one texture page. For each picture, add makes a copy with a border,
 * has placeFor find it a spot, uploads it there and returns the page's texture and the uv
 * rectangle. The page is made on first use, and its space comes back only through clear.
 */
#include "platform/render/PictureAtlas.h"

#include "platform/render/Image.h"

#include <algorithm>

namespace eng {

void PictureAtlas::newPage() {
    Page& p = page_;
    p = {};
    glGenTextures(1, &p.id);
    glBindTexture(GL_TEXTURE_2D, p.id);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kPageSize, kPageSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// Shelves: pictures side by side in rows as high as the highest of them. One page: the
// pictures a screen shows at once fit, and a further page would cost more memory than the
// pictures that spill over.
PictureAtlas::Page* PictureAtlas::placeFor(int w, int h) {
    if (!page_.id) newPage();
    Page& p = page_;
    if (p.x + w > kPageSize) {
        // Tested before the shelf is closed, so a refused picture leaves the open shelf usable for
        // narrower ones.
        if (p.y + p.shelf + h > kPageSize) return nullptr;
        p.y += p.shelf, p.x = 0, p.shelf = 0;
    }
    // A picture higher than the open shelf can still run past the bottom of the page.
    return p.y + h <= kPageSize ? &p : nullptr;
}

bool PictureAtlas::add(const Image& img, GLuint& texture, glm::vec4& uv) {
    if (img.empty() || img.width > kLargest || img.height > kLargest) return false;
    const int w = img.width + 2 * kBorder, h = img.height + 2 * kBorder;
    bordered_.resize(size_t(w) * size_t(h) * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Clamping repeats the edge pixels into the border, so linear filtering at the rim
            // doesn't pick up a neighbour. With a border of 1 and a width of 4, x from 0 to 5
            // reads columns 0, 0, 1, 2, 3, 3.
            const int sx = std::clamp(x - kBorder, 0, img.width - 1), sy = std::clamp(y - kBorder, 0, img.height - 1);
            const uint8_t* s = &img.rgba[(size_t(sy) * size_t(img.width) + size_t(sx)) * 4];
            std::copy(s, s + 4, &bordered_[(size_t(y) * size_t(w) + size_t(x)) * 4]);
        }
    Page* page = placeFor(w, h);
    if (!page) return false;
    Page& p = *page;
    glBindTexture(GL_TEXTURE_2D, p.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, p.x, p.y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, bordered_.data());
    const float s = 1.f / float(kPageSize);
    // The rectangle leaves out the border.
    uv = {float(p.x + kBorder) * s, float(p.y + kBorder) * s, float(p.x + kBorder + img.width) * s,
          float(p.y + kBorder + img.height) * s};
    texture = p.id;
    p.x += w;
    p.shelf = std::max(p.shelf, h);
    return true;
}

void PictureAtlas::clear() {
    // Textures and uvs handed out earlier are void after this. GL ignores id 0, so no page is
    // needed.
    glDeleteTextures(1, &page_.id);
    page_ = {};
}

} // namespace eng
