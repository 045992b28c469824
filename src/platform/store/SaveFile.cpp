/*
 * Turns the map of saved values into one line of JSON and back. encode sorts the entries, spells
 * each one and puts a CRC-32 of the remaining bytes in front. decode checks size and nesting
 * before it parses, then the checksum, the member names, the version and the entries, and finally
 * encodes the result to see that it still fits. Writers and readers come in pairs, such as putText
 * with getText, so a change of spelling has to be made on both sides.
 */
#include "platform/store/SaveFile.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

namespace eng {

using json = nlohmann::json;

namespace {

// The JSON library's dump throws on a string that is not valid UTF-8, so putText asks here first.
bool validUtf8(std::string_view s) {
    static constexpr uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The number of continuation bytes the lead byte announces, or -1 for a byte that cannot
        // lead. For C3 A9, C3 >> 5 is 6, so one follows; the payload bits 3 and 0x29 then join to
        // 0xE9.
        int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
        if (extra < 0 || s.size() - i <= size_t(extra)) return false;
        uint32_t cp = extra == 0 ? c : c & (0x3Fu >> extra);
        for (int k = 1; k <= extra; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + size_t(k)]);
            if ((cc >> 6) != 0x2) return false;
            cp = (cp << 6) | (cc & 0x3Fu);
        }
        // Refuses overlong forms (C0 80 would decode to 0, below the two-byte minimum 0x80),
        // values past the Unicode range, and surrogates.
        if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += size_t(extra) + 1;
    }
    return true;
}

std::string toHex(std::string_view s) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    out.reserve(s.size() * 2);
    // The bytes must be unsigned: a negative char would index before the digits.
    for (unsigned char c : s) {
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 0xF]);
    }
    return out;
}

bool fromHex(std::string_view hex, std::string& out) {
    if (hex.size() % 2) return false;
    out.clear();
    for (size_t i = 0; i < hex.size(); i += 2) {
        unsigned v = 0;
        auto r = std::from_chars(hex.data() + i, hex.data() + i + 2, v, 16);
        // The end pointer matters as much as the error code: "1g" parses as 1 without an error but
        // stops after one digit.
        if (r.ec != std::errc() || r.ptr != hex.data() + i + 2) return false;
        out.push_back(char(v));
    }
    return true;
}

// Writes a text under name, or its bytes under name + "Hex" when it is not UTF-8.
void putText(json& entry, const char* name, const std::string& s) {
    if (validUtf8(s)) entry[name] = s;
    else entry[std::string(name) + "Hex"] = toHex(s);
}

// Reads what putText wrote; false when neither form is there or it is malformed.
bool getText(const json& entry, const char* name, std::string& out) {
    auto plain = entry.find(name);
    if (plain != entry.end()) {
        // A plain member of the wrong type fails at once; the Hex form is tried only when the
        // plain one is absent.
        if (!plain->is_string()) return false;
        out = plain->get<std::string>();
        return true;
    }
    auto hex = entry.find(std::string(name) + "Hex");
    return hex != entry.end() && hex->is_string() && fromHex(hex->get<std::string>(), out);
}

// Keeps the sign and payload of a NaN. Eight digits are the most 32 bits need, so the buffer
// always suffices; leading zeros are not written.
std::string floatBits(float f) {
    char buf[8];
    auto r = std::to_chars(buf, buf + sizeof buf, std::bit_cast<uint32_t>(f), 16);
    return std::string(buf, r.ptr);
}

// The common reflected CRC-32, as zlib computes it; empty input gives 0. The table is built once,
// on the first call. Any change to the constants would make existing files fail their checksum.
uint32_t crc32(std::string_view s) {
    static const auto table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : s) c = table[(c ^ b) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

constexpr std::string_view kCrcOpen = R"({"crc32":")";
constexpr size_t kCrcDigits = 8;
// 10 + 8 + 2 = 20, so the checksum covers the text from byte 20 on.
constexpr size_t kCrcEnd = kCrcOpen.size() + kCrcDigits + 2; // past the closing quote and comma

std::string crcText(uint32_t crc) {
    char buf[kCrcDigits + 1];
    // Padded to a fixed width, since checksumMatches cuts out exactly eight characters: 0x1f
    // becomes "0000001f".
    std::snprintf(buf, sizeof buf, "%08x", crc);
    return buf;
}

// A file with a checksum must carry it first, in our own spelling, and match it.
bool checksumMatches(std::string_view text) {
    // The size test comes first because substr throws when its start lies past the end. Extra
    // spaces or a crc32 member further on count as a mismatch.
    if (text.size() < kCrcEnd || text.substr(0, kCrcOpen.size()) != kCrcOpen || text.substr(kCrcEnd - 2, 2) != "\",")
        return false;
    return text.substr(kCrcOpen.size(), kCrcDigits) == crcText(crc32(text.substr(kCrcEnd)));
}

// Whether brackets nest no deeper than limit, looked at before parsing so
// that a crafted file costs no more than one pass over it.
bool nestsWithin(std::string_view text, int limit) {
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            // Skips the escaped character, so that \" does not end the string and brackets after
            // it are not counted.
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) return false;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    // Unbalanced brackets pass; the parser deals with those.
    return true;
}

bool readValue(const json& e, SaveFile::Value& v) {
    int kinds = int(e.contains("int")) + int(e.contains("float")) + int(e.contains("floatBits")) +
                int(e.contains("text")) + int(e.contains("textHex"));
    // An entry holds exactly one value; with two, the order of the tests below would silently pick
    // one.
    if (kinds != 1) return false;
    if (auto it = e.find("int"); it != e.end()) {
        if (!it->is_number_integer()) return false;
        auto n = it->get<int64_t>();
        // A value above the int64 range would wrap in n: 18446744073709551615 becomes -1 and would
        // pass the range test below.
        if (it->is_number_unsigned() && it->get<uint64_t>() > uint64_t(std::numeric_limits<int32_t>::max()))
            return false;
        if (n < std::numeric_limits<int32_t>::min() || n > std::numeric_limits<int32_t>::max()) return false;
        v = int32_t(n);
        return true;
    }
    if (auto it = e.find("float"); it != e.end()) {
        if (!it->is_number()) return false;
        double d = it->get<double>();
        // Checked before narrowing, as converting an out-of-range double such as 1e39 to float is
        // undefined. The negated comparison also refuses a NaN.
        if (!(std::fabs(d) <= double(std::numeric_limits<float>::max()))) return false;
        v = float(d);
        return true;
    }
    if (auto it = e.find("floatBits"); it != e.end()) {
        if (!it->is_string()) return false;
        std::string s = it->get<std::string>();
        uint32_t bits = 0;
        auto r = std::from_chars(s.data(), s.data() + s.size(), bits, 16);
        // One to eight hex digits and nothing after them; fewer are fine because floatBits does
        // not pad.
        if (s.empty() || s.size() > 8 || r.ec != std::errc() || r.ptr != s.data() + s.size()) return false;
        v = std::bit_cast<float>(bits);
        return true;
    }
    std::string text;
    if (!getText(e, "text", text)) return false;
    v = std::move(text);
    return true;
}

} // namespace

bool SaveFile::encode(const Values& values, std::string& text) {
    // Sorts pointers rather than copies. The map's own order is unspecified, so sorting is what
    // makes equal values give equal files.
    std::vector<const Values::value_type*> sorted;
    sorted.reserve(values.size());
    for (auto& kv : values) sorted.push_back(&kv);
    std::sort(sorted.begin(), sorted.end(), [](auto* a, auto* b) { return a->first < b->first; });
    json entries = json::array();
    for (auto* kv : sorted) {
        json e = json::object();
        putText(e, "key", kv->first);
        if (auto* i = std::get_if<int32_t>(&kv->second)) {
            e["int"] = *i;
        } else if (auto* f = std::get_if<float>(&kv->second)) {
            // A float widens to double exactly, and the shortest text of that double reads back to it.
            if (std::isfinite(*f)) e["float"] = double(*f);
            else e["floatBits"] = floatBits(*f);
        } else {
            putText(e, "text", std::get<std::string>(kv->second));
        }
        entries.push_back(std::move(e));
    }
    json doc = {{"format", kFormat}, {"entries", std::move(entries)}};
    // One compact line: the reader's size limit then covers what was written.
    std::string body = doc.dump().substr(1) + "\n";
    // body has lost its opening brace because kCrcOpen brings one. The checksum runs over body
    // with its final newline, exactly the bytes checksumMatches hashes.
    text = std::string(kCrcOpen) + crcText(crc32(body)) + "\"," + body;
    if (text.size() <= kMaxBytes) return true;
    text.clear();
    return false;
}

bool SaveFile::decode(std::string_view text, Values& out, std::string& error) {
    // Whenever this returns false, out is empty: nothing is added before the entry loop, and later
    // failures clear it again.
    out.clear();
    if (text.size() > kMaxBytes) {
        error = "file too large";
        return false;
    }
    // Has to come before the parse, which builds the whole tree.
    if (!nestsWithin(text, kMaxDepth)) {
        error = "nested too deep";
        return false;
    }
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        error = "not valid JSON";
        return false;
    }
    // The parsed document only tells whether a checksum is present; the match needs the raw text,
    // as parsing loses the spelling.
    if (doc.is_object() && doc.contains("crc32") && !checksumMatches(text)) {
        error = "checksum does not match";
        return false;
    }
    if (doc.is_object())
        for (auto& [name, value] : doc.items())
            if (name != "crc32" && name != "format" && name != "entries") {
                error = "unknown member '" + name + "'";
                return false;
            }
    // A document that is not an object skips the two checks above and is refused here.
    if (!doc.is_object() || !doc.contains("format") || !doc["format"].is_number_integer()) {
        error = "no format version";
        return false;
    }
    if (doc["format"].get<int64_t>() != kFormat) {
        error = "unknown format version " + doc["format"].dump();
        return false;
    }
    auto entries = doc.find("entries");
    if (entries == doc.end() || !entries->is_array()) {
        error = "no entries";
        return false;
    }
    for (size_t i = 0; i < entries->size(); ++i) {
        const json& e = (*entries)[i];
        std::string key;
        Value v;
        if (!e.is_object() || !getText(e, "key", key) || !readValue(e, v)) {
            error = "entry " + std::to_string(i) + " is malformed";
            out.clear();
            return false;
        }
        // When a key occurs twice, the later entry wins.
        out.insert_or_assign(std::move(key), std::move(v));
    }
    std::string again;
    // Only the verdict counts; the text is dropped. Values can grow when rewritten: a float
    // spelled 0.1 comes back out as 0.10000000149011612.
    if (!encode(out, again)) {
        error = "too large to be saved again";
        out.clear();
        return false;
    }
    return true;
}

} // namespace eng
