#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>

namespace eng {

// The save file's text form. A save file is one line,
//   { "crc32": "1c291ca3", "format": 1,
//     "entries": [ { "key": "Level", "int": 3 },
//                  { "key": "Rotatespeed", "float": 1.25 },
//                  { "key": "GameOver", "text": "Crash" } ] }
// sorted by key. Floats are written with enough digits to read back
// bit-identical; a NaN or infinity is written as its bit pattern
// ("floatBits": "7fc00000"). A key or text that is not valid UTF-8 is written
// as hex bytes ("keyHex", "textHex") so that nothing is lost. The file opens
// with {"crc32":"<8 hex digits>", and the CRC-32 covers every byte after that
// comma, so that any changed byte is found. Files from before the checksum
// hold only "format" and "entries" and still read.
class SaveFile {
public:
    using Value = std::variant<int32_t, float, std::string>;

    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    using Values = std::unordered_map<std::string, Value, Hash, std::equal_to<>>;

    static constexpr int kFormat = 1;
    // A save holds a few hundred bytes. Files larger than this are not a save
    // file of ours.
    static constexpr size_t kMaxBytes = 1u << 20;
    // The largest save encode writes (it fails instead), and the largest that
    // the values of a file read may take when written again: well below
    // kMaxBytes, as an old file may be spelled more tightly than encode spells it.
    static constexpr size_t kMaxSaveBytes = kMaxBytes - (64u << 10);
    // Ours nest three deep (the file, its entries, an entry).
    static constexpr int kMaxDepth = 8;

    // False when the values would not fit in kMaxSaveBytes.
    static bool encode(const Values& values, std::string& text);
    // Reads a save file's text; on any fault returns false and says why. A
    // file is refused too when its values would not fit a save written again
    // (an old file spelled more tightly than encode spells it, a crafted one
    // near kMaxBytes), so that what is read can always be saved.
    // Running out of memory throws std::bad_alloc; nothing else escapes.
    static bool decode(std::string_view text, Values& out, std::string& error);
};

} // namespace eng
