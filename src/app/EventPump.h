#pragma once
#include <SDL.h>
#include <glm/vec2.hpp>
#include <map>
#include <string>

namespace eng {
class Runtime;
class Window;
class Renderer;
} // namespace eng

namespace app {

// Turns the window's SDL events into the game's input, focus, screen size
// and quit. One event at a time goes through handle(), so other devices
// (gamepads, scripted input) can be added beside the cases here.
class EventPump {
public:
    EventPump(eng::Runtime& runtime, eng::Window& window, eng::Renderer& renderer, std::string screenshotDir);

    // Handles every pending event; false once the window was closed.
    bool pump();
    void handle(const SDL_Event& e);

private:
    glm::vec2 mousePixels(int x, int y) const;
    glm::vec2 fingerPixels(float x, float y) const;
    int fingerIndex(SDL_FingerID id, bool add);
    void onKey(const SDL_KeyboardEvent& k, bool down);
    void screenSizeChanged();

    eng::Runtime& runtime_;
    eng::Window& window_;
    eng::Renderer& renderer_;
    std::string screenshotDir_;
    std::map<SDL_FingerID, int> fingers_;
    bool closed_ = false;
};

} // namespace app
