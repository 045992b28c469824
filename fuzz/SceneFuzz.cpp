// Scene files come from disk and mods: any bytes must load or fail with an
// error, never crash. The game's own asset folders are searched, so that
// prefabs placed by the scene are loaded too, and the loaded scene plays a
// few frames.
#include "platform/core/Runtime.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static eng::Runtime* rt = [] {
        eng::RuntimeConfig config;
        config.echoLog = false;
        config.assetDirs = {TRUNDLO_ASSET_DIR, TRUNDLO_GENERATED_DIR};
        return new eng::Runtime(config);
    }();
    std::string text(reinterpret_cast<const char*>(data), size);
    if (rt->loadFromText("fuzz.json", text, "Fuzz"))
        for (int i = 0; i < 3; ++i) rt->frame(1.f / 60.f);
    rt->log().clearRecent();
    return 0;
}
