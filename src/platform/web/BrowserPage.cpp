#include "platform/web/BrowserPage.h"

#include "platform/input/SdlInput.h"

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

// clang-format off
EM_JS(void, setSoundSuspended, (int suspended), {
    const audio = Module.SDL2 && Module.SDL2.audioContext;
    if (!audio) return;
    if (suspended && audio.state === 'running') audio.suspend().catch(() => {});
    else if (!suspended && audio.state === 'suspended') audio.resume().catch(() => {});
});
// clang-format on

void suspendSound(bool suspended) {
    setSoundSuspended(suspended ? 1 : 0);
}

void watchTouchCancels() {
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
