#pragma once
#include <glm/vec2.hpp>
#include <memory>
#include <string>

struct SDL_Window;

namespace eng {

struct WindowOptions {
    std::string title = "Trundlo";
    int width = 1280, height = 720;
    bool fullscreen = false;
    bool vsync = true;
};

// The game's window with its OpenGL 3.3 core context (SDL2). Works with
// SDL_VIDEODRIVER=offscreen (no display) and under Xvfb.
class Window {
public:
    // nullptr and a message when no window or GL context can be made.
    static std::unique_ptr<Window> open(const WindowOptions& options, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    void swap();
    glm::ivec2 drawableSize() const;
    void setFullscreen(bool on);
    bool fullscreen() const { return fullscreen_; }
    SDL_Window* handle() const { return window_; }
    // True when the buffer swap waits for the display: the system granted vsync.
    bool vsync() const { return vsync_; }

private:
    Window() = default;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool fullscreen_ = false;
    bool vsync_ = false;
};

} // namespace eng
