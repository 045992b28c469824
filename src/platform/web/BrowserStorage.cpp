#include "platform/web/BrowserStorage.h"

#include <emscripten.h>

namespace {

// clang-format off
EM_JS(void, mountIdbfs, (const char* path), {
    const dir = UTF8ToString(path);
    const state = Module.trundloStorage = { dir: dir, loaded: false, busy: false, again: false, synced: 0, failed: false };
    try { FS.mkdir(dir); } catch (e) { /* already there */ }
    // Without IndexedDB (some private modes, some embedded browsers) the
    // folder lives in memory: the game plays, and the player is told once.
    let available = false;
    try { available = typeof indexedDB !== 'undefined' && !!indexedDB; } catch (e) { /* access refused */ }
    if (!available) {
        state.loaded = true;
        state.failed = true;
        if (Module.trundloNotice) Module.trundloNotice('This browser does not let the game save: your progress lasts until the page closes.');
        return;
    }
    FS.mount(IDBFS, {}, dir);
    state.mounted = true;
    // Ask the browser not to evict the save under storage pressure.
    if (navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(() => {});
    FS.syncfs(true, (error) => {
        // The stored progress may be whole and only this read have failed:
        // it is never written over. The game plays in memory this visit.
        if (error) {
            console.warn('save folder could not be read: ' + error);
            state.unread = true;
            if (Module.trundloNotice) Module.trundloNotice('The saved progress could not be read. It is kept as it was; this game plays without saving until the page is opened again.');
        }
        state.loaded = true;
    });
});

EM_JS(int, idbfsLoaded, (), {
    return Module.trundloStorage && Module.trundloStorage.loaded ? 1 : 0;
});

EM_JS(void, syncIdbfs, (), {
    const state = Module.trundloStorage;
    if (!state || !state.loaded || !state.mounted || state.unread) return;
    if (state.busy) { state.again = true; return; }
    const run = () => {
        state.busy = true;
        state.again = false;
        FS.syncfs(false, (error) => {
            state.busy = false;
            if (error) {
                // Told once; the next save tries again, and may well land.
                if (!state.failed) console.warn('save folder could not be stored: ' + error);
                state.failed = true;
                if (Module.trundloNotice) Module.trundloNotice('The browser refused to store your progress (its storage is full or blocked): it lasts until the page closes.');
            } else {
                state.synced++;
            }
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
