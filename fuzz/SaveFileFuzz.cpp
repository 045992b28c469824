// The save file is read back from disk, where anything may have happened to
// it: any bytes must be read or refused, and what is read must save and read
// back unchanged.
#include "platform/store/SaveFile.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {
bool same(const eng::SaveFile::Values& a, const eng::SaveFile::Values& b) {
    if (a.size() != b.size()) return false;
    for (auto& [key, v] : a) {
        auto it = b.find(key);
        if (it == b.end() || it->second.index() != v.index()) return false;
        if (auto* f = std::get_if<float>(&v)) {
            if (std::bit_cast<uint32_t>(*f) != std::bit_cast<uint32_t>(std::get<float>(it->second))) return false;
        } else if (v != it->second) {
            return false;
        }
    }
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    eng::SaveFile::Values values, again;
    std::string error;
    if (!eng::SaveFile::decode(text, values, error)) return 0;
    std::string saved;
    // What is read can always be saved, and reads back the same.
    if (!eng::SaveFile::encode(values, saved)) __builtin_trap();
    if (!eng::SaveFile::decode(saved, again, error) || !same(values, again)) __builtin_trap();
    return 0;
}
