// Scene files come from disk and mods: any bytes must load or fail with an error, never crash.
#include "platform/core/Runtime.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static eng::Runtime* rt = [] {
        eng::RuntimeConfig config;
        config.echoLog = false;
        return new eng::Runtime(config);
    }();
    std::string text(reinterpret_cast<const char*>(data), size);
    rt->loadFromText("fuzz.json", text, "Fuzz");
    rt->log().clearRecent();
    return 0;
}
