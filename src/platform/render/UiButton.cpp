/*
 * Turns pointer input into named operation calls on scene objects. update tests new presses
 * against the placement and keeps the id of the pointer that landed in pointer_; while one is
 * held, other presses are ignored, and only a release with the same id ends it. Both events go
 * through call, which finds the target and sends the message. Drawing is separate: enlist only
 * puts an enabled button on the draw list.
 */
#include "platform/render/UiButton.h"

#include "platform/core/Runtime.h"
#include "platform/device/Device.h"
#include "platform/input/Input.h"
#include "platform/render/DrawList.h"
#include "platform/render/RenderFields.h"

namespace eng {

// pointer_ is not copied, so a copy made while the original is held starts released. A new field
// must be added to this list by hand, or copies silently get its default.
UiButton::UiButton(const UiButton& o)
    : Behaviour(o), image(o.image), placement(o.placement), color(o.color), pressedColor(o.pressedColor), text(o.text),
      fontSize(o.fontSize), textColor(o.textColor), depth(o.depth), onPointerDown(o.onPointerDown),
      onPointerUp(o.onPointerUp) {}

void UiButton::describe(TypeBuilder<UiButton>& t) {
    t.field("image", &UiButton::image)
        .field("color", &UiButton::color)
        .field("pressedColor", &UiButton::pressedColor)
        .field("text", &UiButton::text)
        .field("fontSize", &UiButton::fontSize)
        .field("textColor", &UiButton::textColor)
        .field("depth", &UiButton::depth)
        .field("onPointerDown", &UiButton::onPointerDown)
        .field("onPointerUp", &UiButton::onPointerUp)
        .field("enabled", &UiButton::enabled);
    describePlacement(t);
}

void UiButton::call(const UiBinding& b) {
    if (b.empty()) return;
    // Looked up at every call, so no pointer to another object is kept between press and release.
    SceneObject* target = b.target.empty() ? &object() : runtime().find(b.target);
    if (!target) {
        log().warning("button '" + object().name() + "': no object '" + b.target + "' for '" + b.operation + "'");
        return;
    }
    if (!target->sendMessage(b.operation, b.argument))
        log().warning("button '" + object().name() + "': '" + target->name() + "' has no operation '" + b.operation +
                      "'");
}

void UiButton::update() {
    const Input& in = input();
    glm::vec2 screen = device().screenSize();
    // Each pointer gives at most one press; the pointer that pressed is the one whose release counts.
    auto press = [&](int id, glm::vec2 pos) {
        if (pointer_ == kNone && placement.contains(screen, pos)) {
            // Set before the call, so the operation already sees pressed() as true, and a disable
            // it causes is not overwritten afterwards.
            pointer_ = id;
            call(onPointerDown);
        }
    };
    auto release = [&](int id) {
        if (pointer_ != id) return;
        pointer_ = kNone;
        call(onPointerUp);
    };
    for (const Touch& t : in.touches()) {
        if (t.phase == TouchPhase::Began) press(t.fingerId, t.position);
        else if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Cancelled) release(t.fingerId);
    }
    // On the touch profile the mouse already arrives as a finger.
    if (in.profile() != InputProfile::Touch) {
        // Press is tested before release: if both are reported in one frame, the button gets both
        // calls instead of staying held.
        if (in.mouseButtonDown(0)) press(-1, in.mousePosition());
        if (in.mouseButtonUp(0)) release(-1);
    }
}

void UiButton::onDisable() {
    // onPointerUp is not called here; the pointer's later release no longer matches and is
    // ignored.
    pointer_ = kNone;
}

void UiButton::enlist(DrawList& list) {
    if (enabled) list.addScreen(*this, depth);
}

ENG_REGISTER_COMPONENT(UiButton, "UiButton");

} // namespace eng
