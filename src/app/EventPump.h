#pragma once
#include <SDL.h>
#include <glm/vec2.hpp>
#include <string>

namespace eng {
class Runtime;
class Window;
class Renderer;
} // namespace eng

namespace app {

// Turns the window's SDL events into the game's focus, screen size and quit,
// the F3 (frame-time overlay), F12 (screenshot) and Alt+Enter (full screen)
// keys, and, through feedSdlEvent, its input.
class EventPump {
public:
    EventPump(eng::Runtime& runtime, eng::Window& window, eng::Renderer& renderer, std::string screenshotDir);

    // Handles every pending event; false once the window was closed.
    bool pump();
    void handle(const SDL_Event& e);

private:
    void onKey(const SDL_KeyboardEvent& k, bool down);
    void screenSizeChanged();

    eng::Runtime& runtime_;
    eng::Window& window_;
    eng::Renderer& renderer_;
    std::string screenshotDir_;
    bool closed_ = false;
};

} // namespace app
