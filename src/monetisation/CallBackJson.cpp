/*
 * Reads the SDK's JSON callback texts into plain structs, and decimal texts into ints. Both struct
 * readers share one parse step and one member lookup, and bad input gives an empty optional.
 */
#include "monetisation/CallBackJson.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <charconv>

namespace {

using json = nlohmann::json;

std::optional<json> readObject(const std::string& text) {
    json j = json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return std::nullopt;
    return j;
}

// Only JSON strings count: "param": "16" yields 16 as text, while a bare number 16 yields an empty
// text.
std::string member(const json& j, const char* name) {
    auto it = j.find(name);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

bool space(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

} // namespace

std::optional<CallBackJson> CallBackJson::read(const std::string& text) {
    auto j = readObject(text);
    if (!j) return std::nullopt;
    return CallBackJson{member(*j, "type"), member(*j, "param"), member(*j, "msg")};
}

std::optional<payCallBackInfo> payCallBackInfo::read(const std::string& text) {
    auto j = readObject(text);
    if (!j) return std::nullopt;
    return payCallBackInfo{member(*j, "param"), member(*j, "msg")};
}

std::optional<int> parseDecimalInt(const std::string& text) {
    size_t b = 0, e = text.size();
    while (b < e && space(text[b])) ++b;
    while (e > b && space(text[e - 1])) --e;
    // from_chars takes a minus but no plus, so a leading plus is skipped: "+16" gives 16. Before a
    // minus it stays, so "+-5" is refused.
    if (b < e && text[b] == '+' && b + 1 < e && text[b + 1] != '-') ++b;
    int value = 0;
    auto [end, ec] = std::from_chars(text.data() + b, text.data() + e, value);
    if (ec != std::errc() || end != text.data() + e) return std::nullopt;
    return value;
}
