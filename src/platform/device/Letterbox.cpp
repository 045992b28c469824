#include "platform/device/Letterbox.h"

#include <cmath>

namespace eng {

Letterbox Letterbox::fit(glm::vec2 window) {
    if (window.x <= 0.f || window.y <= 0.f || window.x >= window.y * kMinAspect) return whole(window);
    // Whole pixels, so that the band's edges do not blur.
    float height = std::round(window.x / kMinAspect);
    float y = std::floor((window.y - height) / 2.f);
    return {window, {0.f, y}, {window.x, height}};
}

} // namespace eng
