#include "platform/store/SaveFile.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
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

// A JSON string, spelled as the JSON library spells it.
void putString(std::string& out, std::string_view s) {
    out.push_back('"');
    for (unsigned char c : s) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            } else {
                out.push_back(char(c));
            }
        }
    }
    out.push_back('"');
}

// A text under name, or its bytes under name + "Hex" when it is not UTF-8.
void putText(std::string& out, std::string_view name, std::string_view s) {
    const bool plain = validUtf8(s);
    out.push_back('"');
    out += name;
    out += plain ? "\":" : "Hex\":";
    putString(out, plain ? std::string(s) : toHex(s));
}

template <class N> void putNumber(std::string& out, N n) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, n);
    out.append(buf, r.ptr);
}

// The shortest digits that read back to d, spelled as the JSON library
// spells them: plain from 1e-4 up to 1e15 and always with a fraction (so
// that -0 reads back with its sign), else with an exponent.
void putDouble(std::string& out, double d) {
    // printf rather than to_chars, which the browser's C++ library lacks for floats.
    char sci[40];
    for (int precision = 0; precision <= 17; ++precision) {
        std::snprintf(sci, sizeof sci, "%.*e", precision, d);
        if (std::strtod(sci, nullptr) == d) break;
    }
    std::string_view text(sci);
    if (text.front() == '-') {
        out.push_back('-');
        text.remove_prefix(1);
    }
    const size_t e = text.find('e');
    std::string digits(text.substr(0, e));
    std::erase(digits, '.');
    int exponent = 0;
    std::from_chars(text.data() + e + 1 + (text[e + 1] == '+'), text.data() + text.size(), exponent);
    const int k = int(digits.size()), n = exponent + 1; // the value is 0.digits x 10^n
    if (k <= n && n <= 15) {
        out += digits + std::string(size_t(n - k), '0') + ".0";
    } else if (0 < n && n <= 15) {
        out += digits.substr(0, size_t(n)) + "." + digits.substr(size_t(n));
    } else if (-4 < n && n <= 0) {
        out += "0." + std::string(size_t(-n), '0') + digits;
    } else {
        out += digits.substr(0, 1);
        if (k > 1) out += "." + digits.substr(1);
        char exp[16];
        std::snprintf(exp, sizeof exp, "e%c%02d", n - 1 < 0 ? '-' : '+', std::abs(n - 1));
        out += exp;
    }
}

// One entry, its members in the order the JSON library sorts them:
// {"int":3,"key":"Level"}, {"key":"GameOver","text":"Crash"}.
void putEntry(std::string& out, const std::string& key, const SaveFile::Value& v) {
    out.push_back('{');
    if (auto* i = std::get_if<int32_t>(&v)) {
        out += "\"int\":";
        putNumber(out, *i);
        out.push_back(',');
        putText(out, "key", key);
    } else if (auto* f = std::get_if<float>(&v)) {
        // A float widens to double exactly, and the shortest text of that double reads back to it.
        if (std::isfinite(*f)) {
            out += "\"float\":";
            putDouble(out, double(*f));
        } else {
            out += "\"floatBits\":";
            putString(out, floatBits(*f));
        }
        out.push_back(',');
        putText(out, "key", key);
    } else {
        putText(out, "key", key);
        out.push_back(',');
        putText(out, "text", std::get<std::string>(v));
    }
    out.push_back('}');
}

// Reads a save's JSON as it streams by, into the values: no document is
// built, so that running out of memory half-way only unwinds strings and
// the values read so far (a document's own teardown allocates). Every fact
// the decoder judges the file by is noted on the way.
class SaveReader : public nlohmann::json_sax<json> {
public:
    explicit SaveReader(SaveFile::Values& out) : out_(out) {}

    bool isObject = false, hasChecksum = false, hasEntries = false, entriesIsArray = false;
    std::optional<std::string> unknownMember;
    std::optional<std::string> format; // its text, when a whole number
    int64_t formatValue = 0;
    std::optional<size_t> malformed; // the first entry that is not one

    bool null() override { return scalar(Scalar::Other); }
    bool boolean(bool) override { return scalar(Scalar::Other); }
    bool number_integer(int64_t v) override {
        number_ = double(v);
        integer_ = v;
        integerFits_ = true;
        return scalar(Scalar::Integer);
    }
    bool number_unsigned(uint64_t v) override {
        number_ = double(v);
        integerFits_ = v <= uint64_t(std::numeric_limits<int64_t>::max());
        integer_ = integerFits_ ? int64_t(v) : 0;
        unsigned_ = v;
        return scalar(Scalar::Unsigned);
    }
    bool number_float(double v, const std::string&) override {
        number_ = v;
        return scalar(Scalar::Float);
    }
    bool string(std::string& v) override {
        text_ = std::move(v);
        return scalar(Scalar::String);
    }
    bool binary(nlohmann::json::binary_t&) override { return scalar(Scalar::Other); }
    bool start_object(size_t) override { return open(true); }
    bool start_array(size_t) override { return open(false); }
    bool end_object() override { return close(); }
    bool end_array() override { return close(); }
    bool key(std::string& k) override {
        member_ = std::move(k);
        if (depth_ == 1 && inFileObject_) noteMember();
        return true;
    }
    bool parse_error(size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

private:
    enum class Scalar { Integer, Unsigned, Float, String, Other };
    // What an entry's members held, each kept as the last one of its name.
    struct Text {
        bool present = false, isString = false;
        std::string value;
    };
    struct Entry {
        Text key, keyHex, text, textHex, floatBits;
        std::optional<Scalar> intKind, floatKind;
        int64_t integer = 0;
        bool integerFits = false;
        double number = 0;
    };

    // Depth 1: the file's object; 2: inside "entries"; 3: an entry's members.
    bool scalar(Scalar kind) {
        if (depth_ == 0) return true; // a file that is not an object
        if (depth_ == 1 && inFileObject_) return fileMember(kind);
        if (depth_ == 2 && inEntries_) {
            noteMalformed(); // an entry that is not an object
            ++index_;
            return true;
        }
        if (depth_ == 3 && inEntry_) entryMember(kind);
        return true;
    }

    bool fileMember(Scalar kind) {
        if (member_ == "format") {
            format.reset();
            if (kind == Scalar::Integer || kind == Scalar::Unsigned) {
                format = kind == Scalar::Unsigned ? std::to_string(unsigned_) : std::to_string(integer_);
                formatValue = integer_;
            }
        } else if (member_ == "entries") {
            noteEntries(false);
        }
        return true;
    }

    void noteEntries(bool array) {
        hasEntries = true;
        entriesIsArray = array;
        // A member given twice counts as its last.
        out_.clear();
        malformed.reset();
        index_ = 0;
    }

    void noteMember() {
        if (member_ == "crc32") hasChecksum = true;
        // The first by name, as a document sorted by name would show it.
        else if (member_ != "format" && member_ != "entries" && (!unknownMember || member_ < *unknownMember))
            unknownMember = member_;
    }

    void entryMember(Scalar kind) {
        auto textOf = [&](Text& slot) {
            slot.present = true;
            slot.isString = kind == Scalar::String;
            slot.value = slot.isString ? text_ : std::string();
        };
        if (member_ == "key") textOf(entry_.key);
        else if (member_ == "keyHex") textOf(entry_.keyHex);
        else if (member_ == "text") textOf(entry_.text);
        else if (member_ == "textHex") textOf(entry_.textHex);
        else if (member_ == "floatBits") textOf(entry_.floatBits);
        else if (member_ == "int") {
            entry_.intKind = kind;
            entry_.integer = integer_;
            entry_.integerFits = integerFits_;
        } else if (member_ == "float") {
            entry_.floatKind = kind;
            entry_.number = number_;
        }
    }

    bool open(bool object) {
        if (depth_ == 0) {
            isObject = object;
            inFileObject_ = object;
        } else if (depth_ == 1 && inFileObject_) {
            if (member_ == "entries") {
                noteEntries(!object);
                inEntries_ = !object;
            } else if (member_ == "format") {
                format.reset();
            }
        } else if (depth_ == 2 && inEntries_) {
            inEntry_ = object;
            entry_ = Entry{};
            if (!object) noteMalformed();
        } else if (depth_ == 3 && inEntry_) {
            // An object or array as a member's value: the member is spoilt
            // when it is one the entry is read by.
            entryMember(Scalar::Other);
        }
        ++depth_;
        return true;
    }

    bool close() {
        --depth_;
        if (depth_ == 2 && inEntries_) {
            if (inEntry_) finishEntry();
            inEntry_ = false;
            ++index_;
        } else if (depth_ == 1) {
            inEntries_ = false;
        }
        return true;
    }

    void noteMalformed() {
        if (!malformed) malformed = index_;
    }

    void finishEntry() {
        std::string key;
        SaveFile::Value v;
        if (!textOrHex(entry_.key, entry_.keyHex, key) || !value(v)) return noteMalformed();
        if (malformed) return; // nothing after a bad entry counts
        out_.insert_or_assign(std::move(key), std::move(v));
    }

    // The plain text when it is there, else its hex bytes.
    static bool textOrHex(const Text& plain, const Text& hex, std::string& out) {
        if (plain.present) {
            out = plain.value;
            return plain.isString;
        }
        return hex.present && hex.isString && fromHex(hex.value, out);
    }

    bool value(SaveFile::Value& v) const {
        const Entry& e = entry_;
        int kinds = int(e.intKind.has_value()) + int(e.floatKind.has_value()) + int(e.floatBits.present) +
                    int(e.text.present) + int(e.textHex.present);
        if (kinds != 1) return false;
        if (e.intKind) {
            if (*e.intKind != Scalar::Integer && *e.intKind != Scalar::Unsigned) return false;
            if (!e.integerFits || e.integer < std::numeric_limits<int32_t>::min() ||
                e.integer > std::numeric_limits<int32_t>::max())
                return false;
            v = int32_t(e.integer);
            return true;
        }
        if (e.floatKind) {
            if (*e.floatKind == Scalar::String || *e.floatKind == Scalar::Other) return false;
            if (!(std::fabs(e.number) <= double(std::numeric_limits<float>::max()))) return false;
            v = float(e.number);
            return true;
        }
        if (e.floatBits.present) {
            if (!e.floatBits.isString) return false;
            const std::string& s = e.floatBits.value;
            uint32_t bits = 0;
            auto r = std::from_chars(s.data(), s.data() + s.size(), bits, 16);
            if (s.empty() || s.size() > 8 || r.ec != std::errc() || r.ptr != s.data() + s.size()) return false;
            v = std::bit_cast<float>(bits);
            return true;
        }
        std::string text;
        if (!textOrHex(e.text, e.textHex, text)) return false;
        v = std::move(text);
        return true;
    }

    SaveFile::Values& out_;
    int depth_ = 0;
    bool inFileObject_ = false, inEntries_ = false, inEntry_ = false;
    std::string member_, text_;
    double number_ = 0;
    int64_t integer_ = 0;
    uint64_t unsigned_ = 0;
    bool integerFits_ = false;
    size_t index_ = 0;
    Entry entry_;
};

} // namespace

bool SaveFile::encode(const Values& values, std::string& text) {
    std::vector<const Values::value_type*> sorted;
    sorted.reserve(values.size());
    for (auto& kv : values) sorted.push_back(&kv);
    std::sort(sorted.begin(), sorted.end(), [](auto* a, auto* b) { return a->first < b->first; });
    // One compact line: the reader's size limit then covers what was written.
    std::string body = "\"entries\":[";
    for (size_t i = 0; i < sorted.size(); ++i) {
        if (i) body.push_back(',');
        putEntry(body, sorted[i]->first, sorted[i]->second);
        if (body.size() > kMaxSaveBytes) return text.clear(), false;
    }
    body += "],\"format\":" + std::to_string(kFormat) + "}\n";
    text = std::string(kCrcOpen) + crcText(crc32(body)) + "\"," + body;
    if (text.size() <= kMaxSaveBytes) return true;
    text.clear();
    return false;
}

bool SaveFile::decode(std::string_view text, Values& out, std::string& error) {
    out.clear();
    auto fail = [&](std::string why) {
        out.clear();
        error = std::move(why);
        return false;
    };
    if (text.size() > kMaxBytes) return fail("file too large");
    if (!nestsWithin(text, kMaxDepth)) return fail("nested too deep");
    SaveReader reader(out);
    if (!json::sax_parse(text, &reader)) return fail("not valid JSON");
    if (reader.isObject && reader.hasChecksum && !checksumMatches(text)) return fail("checksum does not match");
    if (reader.unknownMember) return fail("unknown member '" + *reader.unknownMember + "'");
    if (!reader.isObject || !reader.format) return fail("no format version");
    if (reader.formatValue != kFormat || *reader.format != std::to_string(kFormat))
        return fail("unknown format version " + *reader.format);
    if (!reader.hasEntries || !reader.entriesIsArray) return fail("no entries");
    if (reader.malformed) return fail("entry " + std::to_string(*reader.malformed) + " is malformed");
    std::string again;
    if (!encode(out, again)) return fail("too large to be saved again");
    return true;
}

} // namespace eng
