#include "app/web/WebGame.h"

#include "app/EventPump.h"
#include "app/Game.h"
#include "platform/audio/Audio.h"
#include "platform/core/Runtime.h"
#include "platform/device/Device.h"
#include "platform/input/SdlInput.h"
#include "platform/render/Renderer.h"
#include "platform/render/ScreenDraw.h"
#include "platform/render/Window.h"
#include "platform/store/Store.h"
#include "platform/web/BrowserPage.h"
#include "platform/web/BrowserStorage.h"
#include "replay/RunRecorder.h"
#include "run/LevelRun.h"
#include "state/GameKeys.h"

#include <SDL.h>
#include <cstdio>
#include <emscripten.h>
#include <emscripten/html5.h>
#include <filesystem>

namespace app {

namespace {
// The one scene past the splash that the menus' package covers.
constexpr const char* kMainMenuScene = "Main Menu";
} // namespace

WebGame::WebGame(Options options) : options_(std::move(options)) {
    options_.dataDir = kSaveDir;
    options_.profile = "touch";
    eng::browser::mountStorage(kSaveDir);
}

WebGame::~WebGame() = default;

bool WebGame::filesOnHand(const std::string& scene) {
    if (eng::browser::contentShare() < 1.f) return false;
    return scene == kSplashScene || scene == kMainMenuScene || eng::browser::levelsShare() >= 1.f;
}

void WebGame::animationFrame() {
    if (failed_) return;
    if (!started_) {
        if (!eng::browser::storageLoaded()) return;
        // A scene named in the address (not the splash, which waits by
        // itself) starts once its files are in.
        if (!options_.scene.empty() && !filesOnHand(options_.scene)) return;
        started_ = start();
        failed_ = !started_;
        if (failed_) emscripten_cancel_main_loop();
        return;
    }
    runFrame();
}

bool WebGame::start() {
    // The window takes the size the page's style gives the canvas; the
    // drawable follows the device pixel ratio.
    glm::ivec2 css = eng::browser::canvasCssSize();
    if (css.x > 0 && css.y > 0) {
        options_.width = css.x;
        options_.height = css.y;
    }
    runtime_ = makeRuntime(options_);
    // Touch targets are sized in the page's CSS pixels, which phones make dp.
    runtime_->service<eng::Device>().setPixelsPerDp(float(emscripten_get_device_pixel_ratio()));
    // A damaged save was just moved aside (and old ones removed): the
    // browser's copy follows at once, so that it is not found damaged again.
    if (!runtime_->service<eng::Store>().setAside().empty()) eng::browser::syncStorage();
    // The log stays in memory: the save folder holds the save alone, without
    // the empty log file the runtime opened there.
    runtime_->log().openFile("/tmp/trundlo.log");
    std::error_code ignored;
    const std::string savedLog = std::string(kSaveDir) + "/trundlo.log";
    if (std::filesystem::file_size(savedLog, ignored) == 0) std::filesystem::remove(savedLog, ignored);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0) {
        std::fprintf(stderr, "trundlo: no video: %s\n", SDL_GetError());
        return false;
    }
    eng::WindowOptions wo;
    wo.width = options_.width;
    wo.height = options_.height;
    std::string error;
    window_ = eng::Window::open(wo, error);
    if (!window_) {
        runtime_->log().error("window: " + error);
        return false;
    }
    eng::browser::watchTouchCancels();
    // Sound starts with the first touch: browsers allow it no earlier, and
    // the page resumes it in that touch's handler.
    SDL_AddEventWatch(
        [](void* self, SDL_Event* e) {
            if (e->type == SDL_FINGERDOWN || e->type == SDL_MOUSEBUTTONDOWN || e->type == SDL_KEYDOWN)
                static_cast<WebGame*>(self)->touched_ = true;
            return 0;
        },
        this);
    runtime_->service<eng::ScreenDraw>();
    // A jolt shakes the phone, and a pad held to the computer.
    runtime_->service<eng::Device>().rumble = [] {
        const bool phone = eng::browser::vibrate(kJoltMilliseconds);
        return eng::rumbleGamepads() || phone;
    };
    auto& renderer = runtime_->addService(std::make_unique<eng::Renderer>(*runtime_, [this] { window_->swap(); }));
    if (applyGraphicsSettings(*runtime_, renderer, options_))
        adaptiveScale_ = std::make_unique<AdaptiveRenderScale>(*runtime_, renderer);
    // F12 screenshots stay out of the persistent save folder.
    events_ = std::make_unique<EventPump>(*runtime_, *window_, renderer, "/tmp");
    emscripten_set_visibilitychange_callback(this, false,
                                             [](int, const EmscriptenVisibilityChangeEvent* e, void* self) -> EM_BOOL {
                                                 static_cast<WebGame*>(self)->pageShown(!e->hidden);
                                                 return false;
                                             });
    runtime_->service<eng::Device>().setContentProgress(eng::browser::contentShare());
    // The splash and the main menu need the menus' files alone, the rest the levels' too.
    runtime_->sceneReady = [this](const std::string& scene) {
        if (filesOnHand(scene)) return true;
        eng::browser::showLevelsWait();
        return false;
    };
    if (!runtime_->loadNow(options_.scene.empty() ? kSplashScene : options_.scene)) return false;
    lastMs_ = emscripten_get_now();
    return true;
}

void WebGame::pageShown(bool shown) {
    // A hidden page (another app, a closed tab) gets no more animation
    // frames: the game pauses as on a focus loss, its sound stops, and
    // whatever it left unsaved is saved at once. Back, the player finds the
    // pause menu.
    eng::browser::suspendSound(!shown);
    shown_ = shown;
    if (shown) {
        lastMs_ = emscripten_get_now();
        setFocus();
        return;
    }
    // The window's own focus loss may arrive in these events and save first.
    const uint64_t writes = runtime_->service<eng::Store>().writes();
    events_->pump();
    setFocus();
    saveNow(writes);
}

// Pauses a level (and saves) as a focus loss does on the desktop once the
// page is hidden, held upright or has lost its graphics; the pause menu
// then waits until the player resumes.
void WebGame::setFocus() {
    const bool focused = shown_ && !upright_ && !graphicsLost_;
    if (focused == focused_) return;
    focused_ = focused;
    // The store may write its file as it loses focus: that write is copied too.
    const uint64_t writes = runtime_->service<eng::Store>().writes();
    runtime_->setFocus(focused);
    if (!focused) saveNow(writes);
}

// Writes what is unsaved and copies every write since the given count to the browser's storage.
void WebGame::saveNow(uint64_t writesBefore) {
    auto& store = runtime_->service<eng::Store>();
    store.flush();
    if (store.writes() != writesBefore) eng::browser::syncStorage();
}

// What the page saw since the last frame: the phone turned, the graphics
// lost, the safe area moved; and what the page is told back.
void WebGame::followPage() {
    const eng::browser::PageState page = eng::browser::pageState();
    const bool lostNow = page.graphicsLost && !graphicsLost_;
    upright_ = page.upright;
    graphicsLost_ = page.graphicsLost;
    setFocus();
    if (lostNow) {
        saveNow(runtime_->service<eng::Store>().writes());
        eng::browser::graphicsLossSaved();
    }
    if (page.safeInset != safeInset_) {
        safeInset_ = page.safeInset;
        const glm::vec2 css(eng::browser::canvasCssSize());
        const glm::vec2 pixels(window_->drawableSize());
        if (css.x > 0 && css.y > 0) {
            const glm::vec2 ratio = pixels / css;
            runtime_->service<eng::Device>().setSafeInset(page.safeInset * glm::vec4(ratio, ratio));
        }
    }
    // Tilt steering follows its saved setting; each level starts straight ahead as the phone is held then.
    const bool tilt = runtime_->service<eng::Store>().get(key::TiltSteering) == 1;
    if (tilt != tiltSteering_) eng::browser::setTiltSteering(tiltSteering_ = tilt);
    if (const auto steer = eng::browser::tiltSteering()) runtime_->service<eng::Store>().set(key::tiltSteer, *steer);
    const auto* run = runtime_->findService<LevelRun>();
    const bool begun = run && run->begun();
    if (tilt && begun && !levelBegun_) eng::browser::calibrateTilt();
    levelBegun_ = begun;
    const bool playing = focused_ && run && run->running() && runtime_->time().timeScale > 0.f;
    if (playing != levelPlaying_) eng::browser::setLevelPlaying(levelPlaying_ = playing);
}

void WebGame::runFrame() {
    const double begun = emscripten_get_now();
    auto& store = runtime_->service<eng::Store>();
    // Every write of the file this frame, even one of a change made in this
    // same frame, is copied to the browser's storage.
    const uint64_t writes = store.writes();
    events_->pump();
    followPage();
    runtime_->service<eng::Device>().setContentProgress(eng::browser::contentShare());
    if (touched_ && !soundOpened_) {
        soundOpened_ = true;
        if (!runtime_->service<eng::Audio>().openDevice()) runtime_->log().warning("no sound device: playing silently");
    }
    double now = emscripten_get_now();
    const float seconds = float((now - lastMs_) / 1000.0);
    // A replay runs its frames at the times they took.
    runtime_->frame(runtime_->service<RunRecorder>().frameTime(options_.fixedTime ? 1.f / 60.f : seconds));
    lastMs_ = now;
    // The page waits for its animation frames between these: the busy part is this call's.
    if (adaptiveScale_) adaptiveScale_->frameDone(seconds, float((emscripten_get_now() - begun) / 1000.0));
    if (store.writes() != writes) eng::browser::syncStorage();
}

} // namespace app
