/*
 * Drains SDL's queue once a frame and sends each event two ways: first to the window's own
 * reactions (quit, focus, size, shortcut keys), then to the game's input. No event is swallowed,
 * so a shortcut key reaches the input too. Closing is remembered in closed_, and from then on pump
 * returns false.
 */
#include "app/EventPump.h"

#include "platform/core/Runtime.h"
#include "platform/device/Device.h"
#include "platform/input/Input.h"
#include "platform/input/SdlInput.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"

#include <ctime>

namespace app {

EventPump::EventPump(eng::Runtime& runtime, eng::Window& window, eng::Renderer& renderer, std::string screenshotDir)
    : runtime_(runtime), window_(window), renderer_(renderer), screenshotDir_(std::move(screenshotDir)) {
    // The device learns the real size here, without waiting for a first size event.
    screenSizeChanged();
}

bool EventPump::pump() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(e);
    return !closed_;
}

void EventPump::screenSizeChanged() {
    glm::ivec2 d = window_.drawableSize();
    // An empty size is skipped and the device keeps its last one.
    if (d.x > 0 && d.y > 0) runtime_.service<eng::Device>().setWindowPixels(glm::vec2(d));
}

void EventPump::onKey(const SDL_KeyboardEvent& k, bool down) {
    // Holding F3 toggles the overlay once; only this method drops repeats, handle still passes
    // them on.
    if (k.repeat) return;
    SDL_Keycode key = k.keysym.sym;
    if (down && key == SDLK_F3) renderer_.setOverlay(!renderer_.overlay());
    if (down && key == SDLK_F12) {
        char name[64];
        std::time_t now = std::time(nullptr);
        std::tm tm{};
        localtime_r(&now, &tm);
        // The leading slash joins the name to the folder. Two shots within one second get the same
        // name.
        std::strftime(name, sizeof name, "/screenshot-%Y%m%d-%H%M%S.png", &tm);
        renderer_.requestScreenshot(screenshotDir_ + name);
    }
    if (down && key == SDLK_RETURN && (k.keysym.mod & KMOD_ALT)) window_.setFullscreen(!window_.fullscreen());
}

void EventPump::handle(const SDL_Event& e) {
    switch (e.type) {
    case SDL_QUIT: closed_ = true; break;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) runtime_.setFocus(true);
        // A hidden or minimised window (a hidden browser tab) has lost the player too.
        else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_HIDDEN ||
                 e.window.event == SDL_WINDOWEVENT_MINIMIZED)
            runtime_.setFocus(false);
        else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) screenSizeChanged();
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: onKey(e.key, e.type == SDL_KEYDOWN); break;
    default: break;
    }
    // Keys, mouse, fingers and gamepads become the game's input.
    int ww = 0, wh = 0;
    // This is the size in window units, as SDL's mouse positions are; on a dense screen it differs
    // from the drawable pixels used in screenSizeChanged.
    SDL_GetWindowSize(window_.handle(), &ww, &wh);
    eng::feedSdlEvent(runtime_.service<eng::Input>(), e, glm::vec2(ww, wh),
                      runtime_.service<eng::Device>().letterbox());
}

} // namespace app
