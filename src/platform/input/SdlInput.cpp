/*
 * Translates SDL events into Input's feed calls, so that keyboard, mouse, touch and game pads
 * arrive as keys, pointers and named axes. One switch on the event type dispatches, handing
 * fingers, stick axes and pad buttons to helpers, and pointer positions go through the letterbox
 * measured from the bottom left. The set of cancelled fingers is state shared between calls: a
 * mark has to be set before the finger's lift is fed, and that lift, or a new press of the same
 * finger, uses it up.
 */
#include "platform/input/SdlInput.h"

#include "platform/input/Input.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace eng {

namespace {

// Sticks rest a little off centre; values inside the dead zone read 0 and
// the rest is stretched back to the full range.
float stickValue(Sint16 raw) {
    constexpr float kDeadZone = 0.2f;
    // The most negative raw value, -32768, divides to slightly below -1, hence the clamp.
    float v = std::clamp(float(raw) / 32767.f, -1.f, 1.f);
    if (std::abs(v) < kDeadZone) return 0.f;
    // The output starts from 0 at the edge of the dead zone instead of jumping: 0.5 gives (0.5 -
    // 0.2) / 0.8 = 0.375, and copysign restores the side.
    return std::copysign((std::abs(v) - kDeadZone) / (1.f - kDeadZone), v);
}

std::optional<Key> controllerKey(Uint8 button) {
    switch (button) {
    case SDL_CONTROLLER_BUTTON_A: return keys::Space; // brake
    case SDL_CONTROLLER_BUTTON_B:
    case SDL_CONTROLLER_BUTTON_BACK: return keys::Escape;
    case SDL_CONTROLLER_BUTTON_START: return keys::P;
    case SDL_CONTROLLER_BUTTON_X: return keys::H;
    case SDL_CONTROLLER_BUTTON_Y: return keys::C;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return keys::Up;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return keys::Down;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return keys::Left;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return keys::Right;
    default: return std::nullopt;
    }
}

void feedControllerAxis(Input& input, const SDL_ControllerAxisEvent& e) {
    switch (e.axis) {
    case SDL_CONTROLLER_AXIS_LEFTX: input.feedAxis("Horizontal", stickValue(e.value)); break;
    // SDL's stick y grows downwards; negated, pushing up reads positive.
    case SDL_CONTROLLER_AXIS_LEFTY: input.feedAxis("Vertical", -stickValue(e.value)); break;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: input.feedAxis("TriggerRight", stickValue(e.value)); break;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT: input.feedAxis("TriggerLeft", stickValue(e.value)); break;
    default: break;
    }
}

// Finger 2 on device 5 gives 2000011, on device 6 gives 2000012. Feeding and marking must build
// the key the same way, or a mark would not be found at the lift.
int64_t deviceFingerKey(SDL_TouchID touch, SDL_FingerID finger) {
    return int64_t(finger) * 1000003 + int64_t(touch);
}

int64_t deviceFingerKey(const SDL_TouchFingerEvent& e) {
    return deviceFingerKey(e.touchId, e.fingerId);
}

// Fingers marked cancelled whose lift has not been fed yet.
std::unordered_set<int64_t>& cancelledFingers() {
    static std::unordered_set<int64_t> keys;
    return keys;
}

void feedFinger(Input& input, const SDL_TouchFingerEvent& e, const Letterbox& screen) {
    // Touches that SDL makes up from the mouse: the mouse is fed as itself.
    if (e.touchId == SDL_MOUSE_TOUCHID) return;
    glm::vec2 window = screen.window;
    // SDL gives touches as 0 to 1 from the top left. In a 1000 by 500 drawable, (0.25, 0.2)
    // becomes (250, 400) before the letterbox maps it.
    glm::vec2 pos =
        screen.toScreen({std::clamp(e.x, 0.f, 1.f) * window.x, (1.f - std::clamp(e.y, 0.f, 1.f)) * window.y});
    int64_t key = deviceFingerKey(e);
    switch (e.type) {
    case SDL_FINGERDOWN:
        // Finger ids can come round again; a leftover mark would turn this new touch's lift into a
        // cancel.
        cancelledFingers().erase(key);
        input.feedPointerDown(input.fingerIdFor(key), pos);
        break;
    case SDL_FINGERMOTION:
        if (auto id = input.knownFingerId(key)) input.feedPointerMove(*id, pos);
        break;
    case SDL_FINGERUP: {
        // Erasing tells whether the mark existed and uses it up in one step, even if Input does
        // not know the finger.
        const bool cancelled = cancelledFingers().erase(key) > 0;
        if (input.knownFingerId(key)) input.feedPointerUp(input.fingerIdFor(key, true), pos, cancelled);
        break;
    }
    default: break;
    }
}

} // namespace

void feedSdlEvent(Input& input, const SDL_Event& ev, glm::vec2 window) {
    feedSdlEvent(input, ev, window, Letterbox::whole(window));
}

void feedSdlEvent(Input& input, const SDL_Event& ev, glm::vec2 windowSize, const Letterbox& screen) {
    const glm::vec2 window = screen.window;
    // Window coordinates to drawable pixels: a window 800 wide with a drawable of 1600 gives 2, so
    // mouse x 100 becomes 200. A zero size falls back to 1 instead of dividing by zero.
    glm::vec2 scale(windowSize.x > 0 ? window.x / windowSize.x : 1.f, windowSize.y > 0 ? window.y / windowSize.y : 1.f);
    auto flip = [&](int x, int y) { return screen.toScreen({float(x) * scale.x, window.y - float(y) * scale.y}); };
    switch (ev.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        // Auto-repeat of a held key is dropped, so one press feeds one key-down.
        if (ev.key.repeat) break;
        input.feedKey(Key(ev.key.keysym.sym), ev.type == SDL_KEYDOWN);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        // The mouse is pointer -1 here and in the motion case, which ties press, move and release
        // together.
        if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) break;
        if (ev.type == SDL_MOUSEBUTTONDOWN) input.feedPointerDown(-1, flip(ev.button.x, ev.button.y));
        else input.feedPointerUp(-1, flip(ev.button.x, ev.button.y));
        break;
    case SDL_MOUSEMOTION:
        if (ev.motion.which == SDL_TOUCH_MOUSEID) break;
        input.feedPointerMove(-1, flip(ev.motion.x, ev.motion.y));
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: feedFinger(input, ev.tfinger, screen); break;
    case SDL_CONTROLLERAXISMOTION: feedControllerAxis(input, ev.caxis); break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        if (auto k = controllerKey(ev.cbutton.button)) input.feedKey(*k, ev.type == SDL_CONTROLLERBUTTONDOWN);
        break;
    // SDL sends a pad's events only once it is open. Here "which" is a device index, while in the
    // removal event it is an instance id.
    case SDL_CONTROLLERDEVICEADDED: SDL_GameControllerOpen(ev.cdevice.which); break;
    case SDL_CONTROLLERDEVICEREMOVED:
        if (SDL_GameController* pad = SDL_GameControllerFromInstanceID(ev.cdevice.which)) {
            SDL_GameControllerClose(pad);
            // Whatever the pad held goes with it.
            input.feedAxis("Horizontal", 0.f);
            input.feedAxis("Vertical", 0.f);
            input.feedAxis("TriggerLeft", 0.f);
            input.feedAxis("TriggerRight", 0.f);
        }
        break;
    case SDL_WINDOWEVENT:
        // Releases that happen while another window has the focus do not arrive here, so whatever
        // is held is let go now.
        if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) input.releaseAll();
        break;
    default: break;
    }
}

void markFingerCancelled(SDL_TouchID touch, SDL_FingerID finger) {
    cancelledFingers().insert(deviceFingerKey(touch, finger));
}

bool rumbleGamepads() {
    constexpr Uint16 kLow = 0x9000, kHigh = 0xC000;
    constexpr Uint32 kMilliseconds = 250;
    bool any = false;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (!SDL_IsGameController(i)) continue;
        // Gives null for a pad that was not opened, which the next line skips.
        SDL_GameController* pad = SDL_GameControllerFromInstanceID(SDL_JoystickGetDeviceInstanceID(i));
        // SDL returns 0 on success. The loop carries on after one, so every pad that can rumble
        // does.
        if (pad && SDL_GameControllerRumble(pad, kLow, kHigh, kMilliseconds) == 0) any = true;
    }
    return any;
}

} // namespace eng
