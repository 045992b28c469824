#pragma once
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

namespace eng {

// Screen-space UI places a rectangle relative to an anchor point of the
// screen: the anchor is a fraction of the screen (0,0 bottom left, 0.5,0.5
// the centre, 1,1 top right) and the rectangle is x, y, width, height in
// pixels from that point, with y up (x, y is its bottom-left corner).
// With a reference height the rectangle is written for a screen that high
// and grows and shrinks with the actual screen's height.
struct ScreenPlacement {
    glm::vec2 anchor{0.5f, 0.5f};
    glm::vec4 rect{0.f, 0.f, 100.f, 100.f};
    float referenceHeight = 0.f; // 0: pixels as written

    float scaleOn(glm::vec2 screen) const { return referenceHeight > 0.f ? screen.y / referenceHeight : 1.f; }
    // The rectangle in pixels from the bottom left of a screen of this size.
    glm::vec4 pixels(glm::vec2 screen) const {
        const float scale = scaleOn(screen);
        return {anchor.x * screen.x + rect.x * scale, anchor.y * screen.y + rect.y * scale, rect.z * scale,
                rect.w * scale};
    }
    bool contains(glm::vec2 screen, glm::vec2 pointBottomLeft) const {
        glm::vec4 p = pixels(screen);
        float x0 = p.z >= 0 ? p.x : p.x + p.z, x1 = p.z >= 0 ? p.x + p.z : p.x;
        float y0 = p.w >= 0 ? p.y : p.y + p.w, y1 = p.w >= 0 ? p.y + p.w : p.y;
        return pointBottomLeft.x >= x0 && pointBottomLeft.x < x1 && pointBottomLeft.y >= y0 && pointBottomLeft.y < y1;
    }
};

} // namespace eng
