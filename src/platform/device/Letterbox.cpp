#include "platform/device/Letterbox.h"

#include <cmath>
#include <glm/common.hpp>

namespace eng {

Letterbox Letterbox::fit(glm::vec2 window, glm::vec4 inset) {
    // Whole pixels, so that the band's edges do not blur; an inset that would
    // leave no screen is ignored.
    inset = glm::round(glm::max(inset, glm::vec4(0.f)));
    glm::vec2 origin{inset.x, inset.y};
    glm::vec2 safe = window - origin - glm::vec2(inset.z, inset.w);
    if (safe.x < window.x / 2.f || safe.y < window.y / 2.f) origin = glm::vec2(0.f), safe = window;
    if (safe.x <= 0.f || safe.y <= 0.f || safe.x >= safe.y * kMinAspect) return {window, origin, safe};
    float height = std::round(safe.x / kMinAspect);
    float y = origin.y + std::floor((safe.y - height) / 2.f);
    return {window, {origin.x, y}, {safe.x, height}};
}

} // namespace eng
