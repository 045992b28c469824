#pragma once
#include "platform/bridge/DesktopSdk.h"

#include <glm/vec2.hpp>
#include <string>

namespace eng {

class ScreenDraw;

// The pictures (resource paths) the platform's dialogs are drawn with, so
// that they look like the game's own: panels that carry their title and
// line, buttons that carry their label. Where one is not named the dialog
// is drawn as flat boxes and plain text.
struct SdkDialogLook {
    std::string quitPanel, privacyPanel, ageRatingPanel;
    std::string yesButton, noButton, okButton;
};

// Draws what the desktop SDK shows (cards, strip, icon, toasts, dialogs)
// over everything else, from its state and its layout.
class SdkOverlay {
public:
    static void draw(const DesktopSdk& sdk, glm::vec2 screen, ScreenDraw& out, const SdkDialogLook& look = {});
    // Above anything the game draws.
    static constexpr float kDepth = -10000.f;
};

} // namespace eng
