#include "platform/web/BrowserStorage.h"

#include <emscripten.h>

namespace {

// clang-format off
EM_JS(void, mountIdbfs, (const char* path), {
    const dir = UTF8ToString(path);
    const state = Module.trundloStorage = { dir: dir, loaded: false, busy: false, again: false, synced: 0 };
    try { FS.mkdir(dir); } catch (e) { /* already there */ }
    FS.mount(IDBFS, {}, dir);
    // Ask the browser not to evict the save under storage pressure.
    if (navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(() => {});
    FS.syncfs(true, (error) => {
        if (error) console.error('save folder could not be read: ' + error);
        state.loaded = true;
    });
});

EM_JS(int, idbfsLoaded, (), {
    return Module.trundloStorage && Module.trundloStorage.loaded ? 1 : 0;
});

EM_JS(void, syncIdbfs, (), {
    const state = Module.trundloStorage;
    if (!state || !state.loaded) return;
    if (state.busy) { state.again = true; return; }
    const run = () => {
        state.busy = true;
        state.again = false;
        FS.syncfs(false, (error) => {
            state.busy = false;
            if (error) console.error('save folder could not be stored: ' + error);
            else state.synced++;
            if (state.again) run();
        });
    };
    run();
});
// clang-format on

} // namespace

namespace eng::browser {

void mountStorage(const std::string& dir) {
    mountIdbfs(dir.c_str());
}

bool storageLoaded() {
    return idbfsLoaded() != 0;
}

void syncStorage() {
    syncIdbfs();
}

} // namespace eng::browser
