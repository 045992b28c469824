#include "app/Game.h"

#include "app/EventPump.h"
#include "platform/bridge/DesktopNative.h"
#include "platform/core/Runtime.h"
#include "platform/device/Device.h"
#include "platform/input/Input.h"
#include "platform/render/Renderer.h"
#include "platform/render/ScreenDraw.h"
#include "platform/render/Window.h"
#include "platform/store/Store.h"

#include <SDL.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace app {

std::string dataDirectory(const Options& options) {
    namespace fs = std::filesystem;
    fs::path dir;
    if (!options.dataDir.empty()) dir = options.dataDir;
    else if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) dir = fs::path(xdg) / "trundlo";
    else if (const char* home = std::getenv("HOME"); home && *home) dir = fs::path(home) / ".local/share/trundlo";
    else dir = fs::path(".trundlo");
    std::error_code ec;
    fs::create_directories(dir, ec);
    return dir.string();
}

std::unique_ptr<eng::Runtime> makeRuntime(const Options& options) {
    eng::RuntimeConfig config;
    config.seed = options.seed;
    config.assetDirs = options.assetDirs;
    config.assetDirs.insert(config.assetDirs.end(), {TRUNDLO_ASSET_DIR, TRUNDLO_GENERATED_DIR});
    auto runtime = std::make_unique<eng::Runtime>(config);
    std::string data = dataDirectory(options);
    runtime->log().openFile(data + "/trundlo.log");
    auto& input = runtime->service<eng::Input>();
    input.setProfile(options.profile == "touch" ? eng::InputProfile::Touch : eng::InputProfile::DesktopHost);
    auto& device = runtime->service<eng::Device>();
    device.setScreenSize({float(options.width), float(options.height)});
    bool touch = options.profile == "touch";
    device.setPlatformCode(touch ? eng::platform::Android : eng::platform::DesktopHost);
    runtime->service<eng::Store>().setFile(data + "/save.json");
    eng::DesktopNative::install(*runtime, data + "/sdk.json");
    return runtime;
}

int runHeadless(eng::Runtime& runtime, const Options& options) {
    const std::string scene = options.scene.empty() ? kSplashScene : options.scene;
    if (!runtime.loadNow(scene)) return 1;
    constexpr float kFrame = 1.f / 60.f;
    // A headless run is a check: a later scene that fails to load fails it too.
    const std::string loadErrorBefore = runtime.lastError();
    int status = 0;
    for (long long i = 0; (options.frames < 0 || i < options.frames) && !runtime.quitRequested(); ++i) {
        runtime.frame(kFrame);
        if (runtime.lastError() != loadErrorBefore) {
            status = 1;
            break;
        }
    }
    runtime.shutdown();
    return status;
}

int runWindowed(eng::Runtime& runtime, const Options& options) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "trundlo: no video: %s\n", SDL_GetError());
        return 1;
    }
    const bool shot = !options.screenshot.empty();
    eng::WindowOptions wo;
    wo.width = options.width;
    wo.height = options.height;
    wo.fullscreen = options.fullscreen;
    wo.vsync = !shot; // screenshot runs go as fast as they can
    std::string error;
    std::unique_ptr<eng::Window> window = eng::Window::open(wo, error);
    if (!window) {
        std::fprintf(stderr, "trundlo: %s\n", error.c_str());
        runtime.log().error("window: " + error);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return 1;
    }
    int status = 0;
    {
        runtime.service<eng::ScreenDraw>();
        auto& renderer = runtime.addService(std::make_unique<eng::Renderer>(runtime, [&] { window->swap(); }));
        EventPump events(runtime, *window, renderer, dataDirectory(options));
        const std::string scene = options.scene.empty() ? kSplashScene : options.scene;
        if (!runtime.loadNow(scene)) status = 1;
        using Clock = std::chrono::steady_clock;
        auto last = Clock::now();
        for (long long i = 0; status == 0 && (options.frames < 0 || i < options.frames) && !runtime.quitRequested();
             ++i) {
            if (!events.pump()) break;
            auto now = Clock::now();
            float dt = std::chrono::duration<float>(now - last).count();
            last = now;
            // A screenshot shows the same moment on every machine: fixed frame time.
            if (shot) dt = 1.f / 60.f;
            if (shot && i + 1 == options.frames) renderer.requestScreenshot(options.screenshot);
            runtime.frame(dt);
        }
        runtime.shutdown();
        if (shot && !std::filesystem::exists(options.screenshot)) {
            std::fprintf(stderr, "trundlo: no screenshot written (need --frames of at least 1)\n");
            status = 1;
        }
    }
    window.reset();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return status;
}

int runGame(const Options& options) {
    auto runtime = makeRuntime(options);
    if (options.headless) return runHeadless(*runtime, options);
    return runWindowed(*runtime, options);
}

} // namespace app
