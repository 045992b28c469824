#pragma once
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

namespace eng {

// Where the game's screen lies in a window. The game is laid out for
// landscape screens at least as wide as its 5:3 reference: a narrower
// window (a portrait one) shows the game in a centred band of that shape
// with black bars above and below, and the game sees only the band as its
// screen. On a phone whose notch or home bar covers the window's edges
// the band keeps clear of them too.
struct Letterbox {
    static constexpr float kMinAspect = 5.f / 3.f;

    glm::vec2 window{0.f}; // the window's drawable, pixels
    glm::vec2 origin{0.f}; // the band's bottom-left corner in the window, pixels
    glm::vec2 size{0.f};   // the band: the game's screen

    // inset: the window's edges the system covers, pixels: left, bottom, right, top.
    static Letterbox fit(glm::vec2 window, glm::vec4 inset = glm::vec4(0.f));
    // The whole window is the screen.
    static Letterbox whole(glm::vec2 window) { return {window, glm::vec2(0.f), window}; }
    bool bars() const { return size != window; }
    // A window pixel (origin bottom left) as a point of the game's screen;
    // points on the bars lie outside it.
    glm::vec2 toScreen(glm::vec2 windowPixel) const { return windowPixel - origin; }
};

} // namespace eng
