/*
 * Answers questions from the page's JavaScript about the running game as JSON text. The two
 * exported C functions at the end forward to WebProbe, which reads the runtime last given to
 * attach() and its services, builds a JSON value and passes it to reply(). Until a runtime is
 * attached, both answer with JSON null. Points on the game's screen go through toCss() so that
 * they come out in the page's coordinates. All answers share one string, so a caller must copy the
 * text before asking again.
 */
#include "app/web/WebProbe.h"

#include "controls/SteeringWheel.h"
#include "driving/Driving.h"
#include "platform/audio/Audio.h"
#include "platform/bridge/DesktopNative.h"
#include "platform/core/Runtime.h"
#include "platform/device/Device.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/render/UiButton.h"
#include "platform/store/Store.h"
#include "platform/web/BrowserPage.h"
#include "run/LevelRun.h"

#include <cmath>
#include <emscripten.h>
#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>
#include <string>

namespace app {

namespace {
// Not owned. The main loop passes it in again after each animation frame, so it is nullptr until
// the game has started.
eng::Runtime* attached = nullptr;
std::string answer; // the last answer, alive until the next call

// A null value dumps as the text null, so the page gets parseable JSON even when there is nothing
// to report.
const char* reply(const nlohmann::json& j) {
    answer = j.dump();
    return answer.c_str();
}

// Screen pixels (origin bottom left) to the canvas's CSS pixels (origin top
// left); the screen may be a letterboxed band of the canvas.
nlohmann::json toCss(eng::Runtime& rt, glm::vec2 pixels) {
    const eng::Letterbox& box = rt.service<eng::Device>().letterbox();
    glm::vec2 css(eng::browser::canvasCssSize());
    // Without a window size the divisions below would be by zero; the nullptr becomes JSON null,
    // which callers can tell from a point by is_array().
    if (box.window.x <= 0 || box.window.y <= 0) return nullptr;
    glm::vec2 p = pixels + box.origin;
    // In a 2000 x 1000 window shown at 1000 x 500 CSS pixels, the point (500, 250) becomes (250,
    // 375): x is halved, y is flipped to 750 and then halved.
    return {p.x * css.x / box.window.x, (box.window.y - p.y) * css.y / box.window.y};
}

// Picks the enabled camera of greatest depth among those that see the object's layer. On equal
// depth the later one in the object list wins, because of the >=. Gives nullptr when no camera
// qualifies.
const eng::Camera* cameraFor(const eng::Runtime& rt, const eng::SceneObject& o) {
    const eng::Camera* best = nullptr;
    for (auto& other : rt.objects()) {
        auto* cam = other->getComponent<eng::Camera>();
        if (cam && other->activeInHierarchy() && cam->enabled && cam->seesLayer(o.layer()) &&
            (!best || cam->depth >= best->depth))
            best = cam;
    }
    return best;
}
} // namespace

void WebProbe::attach(eng::Runtime* runtime) {
    attached = runtime;
}

const char* WebProbe::probe() {
    if (!attached) return reply(nullptr);
    eng::Runtime& rt = *attached;
    nlohmann::json j{{"scene", rt.sceneName()}, {"frame", rt.time().frameCount}, {"truck", nullptr}};
    if (const eng::SceneObject* truck = rt.findWithTag("Truck")) {
        glm::vec3 p = truck->transform().position();
        glm::vec3 f = truck->transform().forward();
        // The heading is 0 along +z and grows towards +x: a forward of (1, 0, 0) gives 90 degrees.
        j["truck"] = {{"x", p.x}, {"y", p.y}, {"z", p.z}, {"heading", glm::degrees(std::atan2(f.x, f.z))}};
    }
    // The gear the player's controls hold: 1 forward, 0 neutral, -1 reverse.
    j["gear"] = nullptr;
    // The gear stays null unless there is a run, a vehicle for the player and the driving service.
    if (const auto* run = rt.findService<LevelRun>(); run && run->playerVehicle())
        if (const auto* driving = rt.findService<Driving>())
            j["gear"] = driving->driverInput(*run->playerVehicle()).gear;
    // Store values are variants, so visit writes each in its own type. Starting from object()
    // makes an empty store come out as {} and not as null.
    auto keys = [](const eng::Store::Values& values) {
        nlohmann::json out = nlohmann::json::object();
        for (auto& entry : values) std::visit([&](auto& v) { out[entry.first] = v; }, entry.second);
        return out;
    };
    j["store"] = keys(rt.service<eng::Store>().values());
    j["session"] = keys(rt.service<eng::Store>().sessionValues());
    j["unsaved"] = rt.service<eng::Store>().dirty();
    j["timeScale"] = rt.time().timeScale;
    auto& audio = rt.service<eng::Audio>();
    j["sound"] = {{"open", audio.deviceOpen()}, {"clips", audio.playingClips()}};
    const glm::vec2 window = rt.service<eng::Device>().letterbox().window;
    j["drawable"] = {window.x, window.y};
    const auto* renderer = rt.findService<eng::Renderer>();
    j["renderScale"] = renderer ? renderer->renderScale() : 1.f;
    const auto tilt = eng::browser::tiltSteering();
    j["tilt"] = tilt ? nlohmann::json(*tilt) : nlohmann::json(nullptr);
    // Where a player would press to close the SDK's card in front, once it may be closed.
    j["sdkClose"] = nullptr;
    j["sdkModal"] = false;
    if (auto* native = rt.findService<eng::DesktopNative>()) {
        j["sdkModal"] = native->sdk().modal();
        glm::vec2 screen = rt.service<eng::Device>().screenSize();
        // A later card overwrites the point of an earlier one, so the last closeable card in the
        // list decides.
        for (auto& card : native->sdk().cards())
            if (card.shown && native->sdk().closeable(card)) {
                auto r = eng::DesktopSdk::closeRect(card.kind, screen);
                if (r.w > 0 && r.h > 0) j["sdkClose"] = toCss(rt, {r.x + r.w / 2, r.y + r.h / 2});
            }
    }
    return reply(j);
}

// The kind of object decides the order of the tests: the wheel and the buttons are placed in
// screen space and need no camera, while anything else is projected through the camera that shows
// it. A null name, an unknown object or a layer no camera sees gives null.
const char* WebProbe::screenPoint(const char* name) {
    if (!attached || !name) return reply(nullptr);
    eng::Runtime& rt = *attached;
    const eng::SceneObject* o = rt.find(name);
    if (!o) return reply(nullptr);
    glm::vec2 screen = rt.service<eng::Device>().screenSize();
    // The steering wheel draws itself in screen space about its centre; its radius comes third.
    if (auto* wheel = o->getComponent<SteeringWheel>()) {
        nlohmann::json p = toCss(rt, wheel->centre());
        glm::vec2 css(eng::browser::canvasCssSize());
        const glm::vec2 window = rt.service<eng::Device>().letterbox().window;
        // Half the width is the radius, scaled like an x coordinate. Being an array also proves
        // that window.x is above zero, since toCss() gives null otherwise.
        if (p.is_array()) p.push_back(wheel->steeringRect.width / 2.f * css.x / window.x);
        return reply(p);
    }
    if (auto* button = o->getComponent<eng::UiButton>()) {
        glm::vec4 r = button->placement.pixels(screen);
        return reply(toCss(rt, {r.x + r.z / 2, r.y + r.w / 2}));
    }
    const eng::Camera* cam = cameraFor(rt, *o);
    if (!cam) return reply(nullptr);
    glm::vec3 s = cam->worldToScreenPoint(o->transform().position());
    return reply(toCss(rt, {s.x, s.y}));
}

} // namespace app

extern "C" {
// KEEPALIVE stops the linker from dropping a function that no C++ code calls, and extern "C" keeps
// its name plain for the page.
EMSCRIPTEN_KEEPALIVE const char* trundlo_probe() {
    return app::WebProbe::probe();
}
EMSCRIPTEN_KEEPALIVE const char* trundlo_screen_point(const char* name) {
    return app::WebProbe::screenPoint(name);
}
}
