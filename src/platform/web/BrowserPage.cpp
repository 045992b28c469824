/*
 * Links the game to the script of the page around it. Each call crosses into JavaScript, and most
 * look up an object the page may have put on Module; where that is absent, the call does nothing
 * or gives a neutral answer. Single results come back as return values, while the page's state is
 * copied through a small float array in the program's memory. Cancelled touches travel the other
 * way, from a browser event to the input code.
 */
#include "platform/web/BrowserPage.h"

#include "platform/input/SdlInput.h"

#include <cmath>
#include <emscripten.h>
#include <emscripten/html5.h>

namespace eng::browser {

void openLink(const std::string& url) {
    EM_ASM({ window.location.href = UTF8ToString($0); }, url.c_str());
}

bool vibrate(int milliseconds) {
    return EM_ASM_INT({ return navigator.vibrate && navigator.vibrate($0) ? 1 : 0; }, milliseconds) != 0;
}

glm::ivec2 canvasCssSize() {
    double w = 0, h = 0;
    emscripten_get_element_css_size("#canvas", &w, &h);
    return {int(w), int(h)};
}

float contentShare() {
    return float(EM_ASM_DOUBLE({ return Module.trundloContent ? Module.trundloContent.share : 1; }));
}

float levelsShare() {
    return float(EM_ASM_DOUBLE({ return Module.trundloLevels ? Module.trundloLevels.share : 1; }));
}

void showLevelsWait() {
    EM_ASM({
        if (Module.trundloWaitForLevels) Module.trundloWaitForLevels();
    });
}

// clang-format off
EM_JS(void, setSoundSuspended, (int suspended), {
    const audio = Module.SDL2 && Module.SDL2.audioContext;
    if (!audio) return;
    if (suspended && audio.state === 'running') audio.suspend().catch(() => {});
    else if (!suspended && audio.state === 'suspended') audio.resume().catch(() => {});
});
// clang-format on

void suspendSound(bool suspended) {
    // The script compares the audio context's state first, so repeating a call changes nothing.
    setSoundSuspended(suspended ? 1 : 0);
}

namespace {
// clang-format off
EM_JS(void, readPageState, (float* out), {
    const s = Module.trundloPage && Module.trundloPage.state();
    if (!s) return;
    HEAPF32[(out >> 2) + 0] = s.upright ? 1 : 0;
    HEAPF32[(out >> 2) + 1] = s.graphicsLost ? 1 : 0;
    for (let i = 0; i < 4; ++i) HEAPF32[(out >> 2) + 2 + i] = s.inset[i];
});

EM_JS(void, tellLevelPlaying, (int playing), {
    if (Module.trundloPage) Module.trundloPage.levelPlaying(playing !== 0);
});

EM_JS(void, tellGraphicsLossSaved, (), {
    if (Module.trundloPage) Module.trundloPage.graphicsLossSaved();
});

EM_JS(void, tellTilt, (int on), {
    if (Module.trundloTilt) Module.trundloTilt.set(on !== 0);
});

EM_JS(void, tellTiltCalibrate, (), {
    if (Module.trundloTilt) Module.trundloTilt.calibrate();
});

// NaN stands for "no steering", because a double has no empty value and 0 already means straight
// ahead.
EM_JS(double, readTilt, (), {
    const t = Module.trundloTilt;
    return t && t.on && t.steering !== null ? t.steering : NaN;
});
// clang-format on
} // namespace

PageState pageState() {
    // The script fills these by index: upright, graphics lost, then four insets. Size and order
    // must match on both sides; without a page state the zeros remain.
    float v[6] = {0, 0, 0, 0, 0, 0};
    readPageState(v);
    return {v[0] != 0.f, v[1] != 0.f, {v[2], v[3], v[4], v[5]}};
}

void setLevelPlaying(bool playing) {
    tellLevelPlaying(playing ? 1 : 0);
}

void graphicsLossSaved() {
    tellGraphicsLossSaved();
}

void setTiltSteering(bool on) {
    tellTilt(on ? 1 : 0);
}

void calibrateTilt() {
    tellTiltCalibrate();
}

std::optional<float> tiltSteering() {
    const double v = readTilt();
    if (std::isnan(v)) return std::nullopt;
    return float(v);
}

void watchTouchCancels() {
    // The list also holds touches still down, so only the changed ones are marked. Returning false
    // leaves the browser's default handling in place.
    emscripten_set_touchcancel_callback("#canvas", nullptr, true,
                                        [](int, const EmscriptenTouchEvent* e, void*) -> EM_BOOL {
                                            // SDL's browser backend reports every touch on device 1, by the touch's
                                            // identifier.
                                            for (int i = 0; i < e->numTouches; ++i)
                                                if (e->touches[i].isChanged)
                                                    markFingerCancelled(1, SDL_FingerID(e->touches[i].identifier));
                                            return false;
                                        });
}

} // namespace eng::browser
