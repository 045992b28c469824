// Scripted input comes from files given on the command line: any bytes must
// parse to a script or a clear error, and playing a parsed script must not fail.
#include "platform/input/Input.h"
#include "platform/input/InputScript.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto script = eng::InputScript::parse(text, error);
    if (!script) return 0;
    eng::Input input;
    script->attach(input);
    for (int i = 0; i < 120 && !script->finished(); ++i) input.sample(1.f / 60.f);
    return 0;
}
