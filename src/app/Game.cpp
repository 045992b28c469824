#include "app/Game.h"

#include "platform/core/Runtime.h"
#include "platform/device/Device.h"
#include "platform/input/Input.h"
#include "platform/store/Store.h"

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

int runGame(const Options& options) {
    auto runtime = makeRuntime(options);
    return runHeadless(*runtime, options);
}

} // namespace app
