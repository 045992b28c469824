#pragma once
#include "platform/bridge/DesktopSdk.h"

#include <glm/vec2.hpp>

namespace eng {

class ScreenDraw;

// Draws what the desktop SDK shows (cards, strip, icon, toasts, dialogs)
// over everything else, from its state and its layout.
class SdkOverlay {
public:
    static void draw(const DesktopSdk& sdk, glm::vec2 screen, ScreenDraw& out);
    // Above anything the game draws.
    static constexpr float kDepth = -10000.f;
};

} // namespace eng
