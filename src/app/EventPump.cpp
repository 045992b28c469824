#include "app/EventPump.h"

#include "platform/core/Runtime.h"
#include "platform/device/Device.h"
#include "platform/input/Input.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"

#include <algorithm>
#include <ctime>

namespace app {

EventPump::EventPump(eng::Runtime& runtime, eng::Window& window, eng::Renderer& renderer, std::string screenshotDir)
    : runtime_(runtime), window_(window), renderer_(renderer), screenshotDir_(std::move(screenshotDir)) {
    // Touches and the mouse stay apart; the input layer decides when the mouse acts as a finger.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    screenSizeChanged();
}

bool EventPump::pump() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(e);
    return !closed_;
}

glm::vec2 EventPump::mousePixels(int x, int y) const {
    // Window coordinates (top left) to drawable pixels from the bottom left.
    int ww = 1, wh = 1;
    SDL_GetWindowSize(window_.handle(), &ww, &wh);
    glm::vec2 d = window_.drawableSize();
    float sx = ww > 0 ? d.x / float(ww) : 1.f, sy = wh > 0 ? d.y / float(wh) : 1.f;
    return {float(x) * sx, d.y - float(y) * sy};
}

glm::vec2 EventPump::fingerPixels(float x, float y) const {
    glm::vec2 d = window_.drawableSize();
    return {x * d.x, (1.f - y) * d.y};
}

int EventPump::fingerIndex(SDL_FingerID id, bool add) {
    auto it = fingers_.find(id);
    if (it != fingers_.end()) return it->second;
    if (!add) return -2;
    int index = 0; // the lowest index not in use
    while (std::any_of(fingers_.begin(), fingers_.end(), [&](const auto& f) { return f.second == index; })) ++index;
    fingers_[id] = index;
    return index;
}

void EventPump::screenSizeChanged() {
    glm::ivec2 d = window_.drawableSize();
    if (d.x > 0 && d.y > 0) runtime_.service<eng::Device>().setScreenSize(glm::vec2(d));
}

void EventPump::onKey(const SDL_KeyboardEvent& k, bool down) {
    if (k.repeat) return;
    SDL_Keycode key = k.keysym.sym;
    if (down && key == SDLK_F3) renderer_.setOverlay(!renderer_.overlay());
    if (down && key == SDLK_F12) {
        char name[64];
        std::time_t now = std::time(nullptr);
        std::tm tm{};
        localtime_r(&now, &tm);
        std::strftime(name, sizeof name, "/screenshot-%Y%m%d-%H%M%S.png", &tm);
        renderer_.requestScreenshot(screenshotDir_ + name);
    }
    if (down && key == SDLK_RETURN && (k.keysym.mod & KMOD_ALT)) window_.setFullscreen(!window_.fullscreen());
    runtime_.service<eng::Input>().feedKey(eng::Key(key), down);
}

void EventPump::handle(const SDL_Event& e) {
    eng::Input& input = runtime_.service<eng::Input>();
    switch (e.type) {
    case SDL_QUIT: closed_ = true; break;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) runtime_.setFocus(true);
        else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) runtime_.setFocus(false);
        else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) screenSizeChanged();
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: onKey(e.key, e.type == SDL_KEYDOWN); break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        if (e.type == SDL_MOUSEBUTTONDOWN) input.feedPointerDown(-1, mousePixels(e.button.x, e.button.y));
        else input.feedPointerUp(-1, mousePixels(e.button.x, e.button.y));
        break;
    case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID) input.feedPointerMove(-1, mousePixels(e.motion.x, e.motion.y));
        break;
    case SDL_FINGERDOWN: input.feedPointerDown(fingerIndex(e.tfinger.fingerId, true), fingerPixels(e.tfinger.x, e.tfinger.y)); break;
    case SDL_FINGERMOTION: {
        int i = fingerIndex(e.tfinger.fingerId, false);
        if (i >= 0) input.feedPointerMove(i, fingerPixels(e.tfinger.x, e.tfinger.y));
        break;
    }
    case SDL_FINGERUP: {
        int i = fingerIndex(e.tfinger.fingerId, false);
        if (i >= 0) input.feedPointerUp(i, fingerPixels(e.tfinger.x, e.tfinger.y));
        fingers_.erase(e.tfinger.fingerId);
        break;
    }
    default: break;
    }
}

} // namespace app
