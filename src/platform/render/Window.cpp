#include "platform/render/Window.h"

#include "platform/render/Gl.h"
#include <SDL.h>
#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
#include <link.h>
#endif

namespace eng {

namespace {
// Keeps the libraries loaded so far (the GL driver and what it brought)
// mapped until the process ends: closing the last window would unload them,
// and a leak check at exit could then no longer tell their allocations from
// the game's. Unloading them saves nothing worth having.
// A browser page has no driver libraries of its own to keep.
void keepLoadedLibraries() {
#ifndef __EMSCRIPTEN__
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            if (info->dlpi_name && *info->dlpi_name)
                if (void* h = dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE)) dlclose(h);
            return 0;
        },
        nullptr);
#endif
}
} // namespace

std::unique_ptr<Window> Window::open(const WindowOptions& o, std::string& error) {
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("no video: ") + SDL_GetError();
        return nullptr;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    std::unique_ptr<Window> w(new Window());
    w->window_ =
        SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height, flags);
    if (!w->window_) {
        error = std::string("no window: ") + SDL_GetError();
        return nullptr;
    }
    w->context_ = SDL_GL_CreateContext(w->window_);
    if (!w->context_) {
        // Some drivers offer only a GLES 3 context; the shaders are written for both.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        w->context_ = SDL_GL_CreateContext(w->window_);
    }
    if (!w->context_) {
        error = std::string("no OpenGL context: ") + SDL_GetError();
        return nullptr;
    }
    keepLoadedLibraries();
    SDL_GL_MakeCurrent(w->window_, static_cast<SDL_GLContext>(w->context_));
    if (gl::version() < 30) {
        error = "OpenGL 3.3 or GLES 3.0 is needed";
        return nullptr;
    }
    SDL_GL_SetSwapInterval(o.vsync ? 1 : 0);
    w->fullscreen_ = o.fullscreen;
    return w;
}

Window::~Window() {
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(window_);
}

void Window::swap() {
    SDL_GL_SwapWindow(window_);
}

glm::ivec2 Window::drawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return {w, h};
}

void Window::setFullscreen(bool on) {
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) fullscreen_ = on;
}

} // namespace eng
