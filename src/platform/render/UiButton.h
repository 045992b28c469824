#pragma once
#include "platform/core/Behaviour.h"
#include "platform/render/Drawable.h"
#include "platform/render/ScreenRect.h"
#include "platform/render/Text.h"

#include <string>

namespace eng {
template <class T> class TypeBuilder;

// An operation called by name on an object: "target" is an object path
// (empty: the button's own object), "operation" a name its components offer.
struct UiBinding {
    std::string target;
    std::string operation;
    std::string argument;
    bool empty() const { return operation.empty(); }
};

// A button in screen space. A pointer (a touch, or the mouse on the desktop)
// pressed inside its rectangle calls onPointerDown; the release of that same
// pointer calls onPointerUp, wherever it happens. Works without a renderer.
// Scene fields: "image", "anchor", "rect", "color", "pressedColor", "text",
// "fontSize", "textColor", "depth", "enabled",
// "onPointerDown": {"target": "Hud/Controls", "operation": "onPointerDownUpButton"},
// "onPointerUp": {...}.
class UiButton : public Behaviour, public Drawable {
public:
    std::string image;
    ScreenPlacement placement;
    glm::vec4 color{1.f};
    glm::vec4 pressedColor{0.8f, 0.8f, 0.8f, 1.f};
    std::string text;
    int fontSize = 24;
    glm::vec4 textColor{0.1f, 0.1f, 0.1f, 1.f};
    int depth = 0;
    UiBinding onPointerDown;
    UiBinding onPointerUp;

    bool pressed() const { return pointer_ != kNone; }

    void update() override;
    void onDisable() override;

    UiButton() = default;
    UiButton(const UiButton& o);

    void enlist(DrawList& list) override;
    Drawable* drawable() override { return this; }

    static void describe(TypeBuilder<UiButton>& t);

private:
    static constexpr int kNone = -1000;
    void call(const UiBinding& b);
    int pointer_ = kNone; // the pointer holding the button: a finger id, or -1 for the mouse
};

} // namespace eng
