#include "app/Game.h"

#include "app/AdaptiveRenderScale.h"
#include "app/AssetFolders.h"
#include "app/BenchReport.h"
#include "app/EventPump.h"
#include "app/FramePacer.h"
#include "app/Monkey.h"
#include "app/MonkeyWatch.h"
#include "app/StopSignal.h"
#include "replay/RunRecorder.h"
#include "state/SoundSetting.h"
#include "state/VibrationSetting.h"

#include "platform/audio/Audio.h"
#include "platform/bridge/DesktopNative.h"
#include "platform/bridge/MailComposer.h"
#include "platform/bridge/NativeBridge.h"
#include "platform/core/Runtime.h"
#include "platform/device/Device.h"
#include "platform/input/Input.h"
#include "platform/input/InputScript.h"
#include "platform/input/SdlInput.h"
#include "platform/render/Renderer.h"
#include "platform/render/ScreenDraw.h"
#include "platform/render/Window.h"
#include "platform/store/Store.h"
#include "state/GameKeys.h"

#include <SDL.h>
#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sched.h>
#include <thread>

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
    for (auto& folder : gameAssetFolders()) config.assetDirs.push_back(std::move(folder));
    auto runtime = std::make_unique<eng::Runtime>(config);
    std::string data = dataDirectory(options);
    runtime->log().openFile(data + "/trundlo.log");
    auto& input = runtime->service<eng::Input>();
    input.setProfile(options.profile == "touch" ? eng::InputProfile::Touch : eng::InputProfile::DesktopHost);
    auto& device = runtime->service<eng::Device>();
    device.setWindowPixels({float(options.width), float(options.height)});
    bool touch = options.profile == "touch";
    device.setPlatformCode(touch ? eng::platform::Android : eng::platform::DesktopHost);
    runtime->service<eng::Store>().setFile(data + "/save.json");
    runtime->service<RunRecorder>();
    SoundSetting::apply(*runtime);
    VibrationSetting::apply(*runtime);
    eng::DesktopNative::install(*runtime, data + "/sdk.json")
        .setDialogLook({.quitPanel = "2D/Panels/QuitDialog",
                        .privacyPanel = "2D/Panels/Privacy",
                        .ageRatingPanel = "2D/Panels/AgeRating",
                        .yesButton = "2D/Buttons/Yes",
                        .noButton = "2D/Buttons/No",
                        .okButton = "2D/Buttons/Ok"});
    return runtime;
}

namespace {
// --script: timed input played from the first frame on.
bool attachScript(eng::Runtime& runtime, const Options& options) {
    if (options.script.empty()) return true;
    std::string error;
    auto script = eng::InputScript::load(options.script, error);
    if (!script) {
        std::fprintf(stderr, "trundlo: input script %s: %s\n", options.script.c_str(), error.c_str());
        return false;
    }
    script->attach(runtime.service<eng::Input>());
    return true;
}
// The first scene: the splash, or the one the command line names. A level
// named there is played as if the level selection had chosen it, so that
// it gets its own time limit and lives.
bool loadFirstScene(eng::Runtime& runtime, const Options& options) {
    const std::string scene = options.scene.empty() ? kSplashScene : options.scene;
    constexpr std::string_view kLevel = "Level";
    int level = 0;
    if (scene.size() > kLevel.size() && scene.compare(0, kLevel.size(), kLevel) == 0) {
        const char* end = scene.data() + scene.size();
        auto [ptr, ec] = std::from_chars(scene.data() + kLevel.size(), end, level);
        if (ec == std::errc() && ptr == end) runtime.service<eng::Store>().set(key::Level, level);
    }
    return runtime.loadNow(scene);
}
// The cores this process may run on: a narrowed affinity (taskset, a container) counts.
int usableCores() {
#ifndef __EMSCRIPTEN__ // a browser page has no affinity to ask about
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) return CPU_COUNT(&set);
#endif
    return int(std::max(1u, std::thread::hardware_concurrency()));
}

// Writes the figures of a --bench-report run; a report that cannot be written fails the run.
int finishReport(const std::optional<BenchReport>& report, int status) {
    if (!report || report->write()) return status;
    std::fprintf(stderr, "trundlo: bench report not written\n");
    return status == 0 ? 1 : status;
}
} // namespace

bool applyGraphicsSettings(eng::Runtime& runtime, eng::Renderer& renderer, const Options& options) {
    constexpr int kSmallMachineCores = 4;
    const float saved = runtime.service<eng::Store>().get(key::RenderScale);
    const float fixed = options.renderScale > 0.f ? options.renderScale : options.adaptiveScale ? 0.f : saved;
    renderer.setRenderScale(fixed > 0.f ? fixed : 1.f);
    if (usableCores() <= kSmallMachineCores) renderer.setShadowMapSize(512);
    return !(fixed > 0.f);
}

int runHeadless(eng::Runtime& runtime, const Options& options) {
    if (!attachScript(runtime, options)) return 2;
    if (!loadFirstScene(runtime, options)) return 1;
    constexpr float kFrame = 1.f / 60.f;
    // A headless run is a check: a later scene that fails to load fails it too.
    const std::string loadErrorBefore = runtime.lastError();
    int status = 0;
    std::optional<BenchReport> report;
    if (!options.benchReport.empty()) report.emplace(options.benchReport);
    for (long long i = 0; (options.frames < 0 || i < options.frames) && !runtime.quitRequested(); ++i) {
        if (StopSignal::received()) break;
        runtime.frame(runtime.service<RunRecorder>().frameTime(kFrame));
        if (report) report->frameDone(0);
        if (runtime.lastError() != loadErrorBefore) {
            status = 1;
            break;
        }
    }
    runtime.shutdown(); // saves
    // Stopped by a signal: say so in the status, as a shell does.
    if (int sig = StopSignal::received()) status = 128 + sig;
    return finishReport(report, status);
}

namespace {
// A monkey's game keeps to itself and plays the same on every machine: its
// clock starts at a fixed moment and runs with the frames, and the feedback
// mail is not handed to a mail program.
void isolate(eng::Runtime& runtime, long long framesBefore, float frame) {
    using namespace std::chrono;
    const auto start =
        sys_days(year(2026) / 6 / 1) + hours(12) + duration_cast<seconds>(framesBefore * duration<float>(frame));
    auto& device = runtime.service<eng::Device>();
    device.setClock([&runtime, start] {
        return time_point_cast<system_clock::duration>(start + duration<double>(runtime.time().unscaledTime));
    });
    device.setSteadyClock([&runtime, framesBefore, frame] {
        return steady_clock::time_point(duration_cast<steady_clock::duration>(
            duration<double>(double(framesBefore) * frame + runtime.time().unscaledTime)));
    });
    device.setUtcOffset([](system_clock::time_point) { return 0; });
    auto& log = runtime.log();
    log.setEcho(false); // the log file has it all; standard output gets the findings
    auto mail = std::make_shared<eng::MailComposer>(log, [&log](const std::vector<std::string>&) {
        log.info("monkey: the feedback mail is not opened");
        return true;
    });
    runtime.service<eng::NativeBridge>().registerClass(eng::MailComposer::kClassName, mail);
}

void printFindings(const MonkeyWatch& watch, const Monkey& monkey, const Options& options, long long frames,
                   int games) {
    std::string scenes;
    for (const auto& [name, frames] : watch.scenes())
        scenes += (scenes.empty() ? "" : ", ") + name + " (" + std::to_string(frames) + ")";
    std::printf("monkey: seed %llu, %lld frames, %d games, %lld gestures, %d scene loads\n", *options.monkey, frames,
                games, monkey.gestures(), watch.sceneLoads());
    std::printf("monkey: scenes visited: %s\n", scenes.c_str());
    for (const auto& f : watch.findings()) std::printf("monkey: %s\n", f.c_str());
    std::printf("monkey: %lld faults\n", watch.faults());
}
} // namespace

int runMonkey(const Options& options) {
    constexpr float kFrame = 1.f / 60.f;
    Monkey monkey(*options.monkey);
    MonkeyWatch watch;
    long long frame = 0;
    int games = 0;
    auto more = [&] { return options.frames < 0 || frame < options.frames; };
    while (more()) {
        auto runtime = makeRuntime(options);
        ++games;
        monkey.newGame();
        isolate(*runtime, frame, kFrame);
        watch.watch(*runtime);
        if (!loadFirstScene(*runtime, options)) break;
        for (; more() && !runtime->quitRequested(); ++frame) {
            monkey.play(*runtime);
            runtime->frame(kFrame);
            watch.afterFrame(*runtime, frame);
        }
        runtime->shutdown();
        watch.checkSave(runtime->service<eng::Store>().file());
    }
    printFindings(watch, monkey, options, frame, games);
    return watch.clean() ? 0 : 1;
}

int runWindowed(eng::Runtime& runtime, const Options& options) {
    if (!attachScript(runtime, options)) return 2;
    constexpr Uint32 kSubsystems = SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER;
    if (SDL_InitSubSystem(kSubsystems) != 0) {
        std::fprintf(stderr, "trundlo: no video: %s\n", SDL_GetError());
        return 1;
    }
    const bool shot = !options.screenshot.empty();
    std::optional<BenchReport> report;
    if (!options.benchReport.empty()) report.emplace(options.benchReport);
    // Screenshot and benchmark runs go as fast as they can, at a fixed frame time.
    const bool fixedTime = shot || report;
    eng::WindowOptions wo;
    wo.width = options.width;
    wo.height = options.height;
    wo.fullscreen = options.fullscreen;
    wo.vsync = !fixedTime;
    std::string error;
    std::unique_ptr<eng::Window> window = eng::Window::open(wo, error);
    if (!window) {
        std::fprintf(stderr, "trundlo: %s\n", error.c_str());
        runtime.log().error("window: " + error);
        SDL_QuitSubSystem(kSubsystems);
        return 1;
    }
    int status = 0;
    {
        runtime.service<eng::ScreenDraw>();
        runtime.service<eng::Device>().rumble = eng::rumbleGamepads;
        // A screenshot run makes no sound: it opens no audio device.
        if (!shot && !runtime.service<eng::Audio>().openDevice())
            runtime.log().warning("no sound device: playing silently");
        using Clock = std::chrono::steady_clock;
        // Time blocked in the swap waits for the display: it is not the frame's work.
        Clock::duration swapping{};
        auto& renderer = runtime.addService(std::make_unique<eng::Renderer>(runtime, [&] {
            const auto t0 = Clock::now();
            window->swap();
            swapping += Clock::now() - t0;
        }));
        // Screenshots and benchmarks keep the size they were asked for, unless told auto.
        std::optional<AdaptiveRenderScale> adaptive;
        if (applyGraphicsSettings(runtime, renderer, options) && (options.adaptiveScale || !fixedTime))
            adaptive.emplace(runtime, renderer);
        if (report) renderer.countFragments(true);
        EventPump events(runtime, *window, renderer, dataDirectory(options));
        if (!loadFirstScene(runtime, options)) status = 1;
        // Without vsync a frame cap keeps the game from running every core flat out.
        FramePacer pacer(fixedTime || window->vsync() ? 0 : options.fpsCap);
        auto last = Clock::now();
        // A screenshot without a frame count is of the first frame.
        const long long frames = shot && options.frames < 0 ? 1 : options.frames;
        for (long long i = 0; status == 0 && (frames < 0 || i < frames) && !runtime.quitRequested(); ++i) {
            if (!events.pump()) break;
            const auto now = Clock::now();
            const float interval = std::chrono::duration<float>(now - last).count();
            last = now;
            float dt = interval;
            // A screenshot shows the same moment on every machine: fixed frame time.
            if (fixedTime || options.fixedTime) dt = 1.f / 60.f;
            // A replay runs its frames at the times they took.
            dt = runtime.service<RunRecorder>().frameTime(dt);
            // Only the last second is drawn: the frames before it need no pictures.
            if (shot) renderer.setDrawing(i + 60 >= frames);
            if (shot && i + 1 == frames) renderer.requestScreenshot(options.screenshot);
            swapping = {};
            runtime.frame(dt);
            if (report) {
                report->frameDone(renderer.stats().drawCalls, renderer.stats().viewMoved, renderer.renderScale());
                const eng::FragmentCount counted = renderer.fragmentCount();
                report->fragmentsCounted(counted.fragments, counted.pixels);
            }
            if (adaptive)
                adaptive->frameDone(interval, std::chrono::duration<float>(Clock::now() - now - swapping).count());
            pacer.wait();
        }
        if (report && status == 0) report->setTrivialPassMs(renderer.measureTrivialPass());
        runtime.shutdown();
        if (shot && !std::filesystem::exists(options.screenshot)) {
            std::fprintf(stderr, "trundlo: no screenshot written to %s\n", options.screenshot.c_str());
            status = 1;
        }
    }
    window.reset();
    SDL_QuitSubSystem(kSubsystems);
    return finishReport(report, status);
}

int runGame(const Options& options) {
    if (options.monkey) return runMonkey(options);
    // Before anything is written: a stop asked for during the start still
    // lets the writes under way finish, and the run saves and exits.
    if (options.headless) StopSignal::install();
    auto runtime = makeRuntime(options);
    if (options.headless) return runHeadless(*runtime, options);
    return runWindowed(*runtime, options);
}

} // namespace app
