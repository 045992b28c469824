#pragma once
#include "platform/render/Gl.h"

#include <glm/vec4.hpp>
#include <vector>

namespace eng {

struct Image;

// Small pictures of the HUD and menus share a large texture, so that a screen of buttons,
// icons and panels draws in a few calls instead of one per picture. Each picture keeps a
// border of its own edge texels, so that filtering never reaches a neighbour. The screen
// shows them near their own size, so the pages have no smaller levels.
class PictureAtlas {
public:
    static constexpr int kPageSize = 1024;
    static constexpr int kLargest = 512; // a side longer than this gets a texture of its own
    static constexpr int kBorder = 2;

    PictureAtlas() = default;
    PictureAtlas(const PictureAtlas&) = delete;
    PictureAtlas& operator=(const PictureAtlas&) = delete;
    ~PictureAtlas() { clear(); }

    // Places a picture (rows bottom first); false when it is too large to share or the page is full.
    // texture and uv (u0, v0, u1, v1) say where it went.
    bool add(const Image& img, GLuint& texture, glm::vec4& uv);
    void clear();

private:
    struct Page {
        GLuint id = 0;
        int x = 0, y = 0, shelf = 0; // the shelf being filled: its left edge, bottom and height
    };
    Page* placeFor(int w, int h);
    void newPage();

    Page page_;
    std::vector<uint8_t> bordered_;
};

} // namespace eng
