/*
 * Fills the settings in layers: built-in defaults, then a JSON file, then environment variables,
 * with later layers winning. One table of names and setters serves both sources, and load turns
 * each variable into a small JSON object so that apply checks it just as it checks the file.
 * Problems are gathered as text and do not stop the loading, so load returns usable settings
 * whatever it met.
 */
#include "platform/bridge/SdkSettings.h"

#include "platform/core/RegularFile.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <vector>

namespace eng {

namespace {

using json = nlohmann::json;

constexpr size_t kMaxFileBytes = 1u << 20;

// Throws when a value does not fit the setting's type.
struct WrongType {};

// The range is checked while the value is still a double: 1e300 is finite there but has no float
// counterpart.
float toFloat(const json& j) {
    if (!j.is_number()) throw WrongType{};
    double d = j.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) throw WrongType{};
    return float(d);
}

uint64_t toSeed(const json& j) {
    // The parser stores non-negative whole numbers as unsigned; a signed one is taken too if it is
    // not negative. Both -1 and 1.5 are refused.
    if (!j.is_number_unsigned() && !(j.is_number_integer() && j.get<int64_t>() >= 0)) throw WrongType{};
    return j.get<uint64_t>();
}

struct Member {
    const char* name;
    std::function<void(SdkSettings&, const json&)> set; // throws on a wrong type
};

// A setting listed here can be given in the file and the environment alike. The string getter
// throws the JSON library's own exception, the number helpers throw WrongType, and apply catches
// both.
const std::vector<Member>& members() {
    static const std::vector<Member> list = {
        {"channel", [](SdkSettings& s, const json& j) { s.channel = j.get<std::string>(); }},
        {"fillRate", [](SdkSettings& s, const json& j) { s.fillRate = toFloat(j); }},
        {"showDelay", [](SdkSettings& s, const json& j) { s.showDelay = toFloat(j); }},
        {"failDelay", [](SdkSettings& s, const json& j) { s.failDelay = toFloat(j); }},
        {"closeDelay", [](SdkSettings& s, const json& j) { s.closeDelay = toFloat(j); }},
        {"rewardSeconds", [](SdkSettings& s, const json& j) { s.rewardSeconds = toFloat(j); }},
        {"toastSeconds", [](SdkSettings& s, const json& j) { s.toastSeconds = toFloat(j); }},
        {"autoClose", [](SdkSettings& s, const json& j) { s.autoClose = toFloat(j); }},
        {"seed", [](SdkSettings& s, const json& j) { s.seed = toSeed(j); }},
    };
    return list;
}

// fillRate becomes TRUNDLO_SDK_FILLRATE. The cast is needed because toupper is undefined for
// negative char values.
std::string envName(const char* member) {
    std::string n = "TRUNDLO_SDK_";
    for (const char* c = member; *c; ++c) n += char(std::toupper(static_cast<unsigned char>(*c)));
    return n;
}

// Appends, so several problems end up in one text parted by "; ". A null target drops them.
void note(std::string* problems, const std::string& what) {
    if (!problems) return;
    if (!problems->empty()) *problems += "; ";
    *problems += what;
}

} // namespace

bool SdkSettings::apply(const std::string& jsonText, std::string* problem) {
    // The false makes bad text come back as a discarded value instead of an exception.
    json j = json::parse(jsonText, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        note(problem, "not a JSON object");
        return false;
    }
    bool ok = true;
    // Members are applied one by one: a bad one makes the result false, but the good ones before
    // and after it still take effect.
    for (auto& [key, value] : j.items()) {
        const Member* m = nullptr;
        for (auto& candidate : members())
            if (key == candidate.name) m = &candidate;
        if (!m) {
            note(problem, "unknown setting '" + key + "'");
            ok = false;
            continue;
        }
        try {
            // The setter works on a copy, so one that throws leaves the settings as they were.
            SdkSettings tmp = *this;
            m->set(tmp, value);
            *this = tmp;
        } catch (const json::exception&) {
            note(problem, "setting '" + key + "' has the wrong type");
            ok = false;
        } catch (const WrongType&) {
            note(problem, "setting '" + key + "' has the wrong type");
            ok = false;
        }
    }
    // Tested once all members are in. A value outside is pulled to the nearer bound, not dropped:
    // 1.5 is reported and becomes 1.
    if (fillRate < 0.0 || fillRate > 1.0) {
        note(problem, "fillRate must lie in 0..1");
        fillRate = std::clamp(fillRate, 0.0, 1.0);
        ok = false;
    }
    return ok;
}

SdkSettings SdkSettings::load(const std::string& jsonFile, std::string* problems) {
    SdkSettings s;
    std::string text, why;
    // An empty path counts as a missing file, which is no problem to report.
    auto read = jsonFile.empty() ? RegularFile::Result::Missing : RegularFile::read(jsonFile, kMaxFileBytes, text, why);
    if (read == RegularFile::Result::Refused || read == RegularFile::Result::Failed)
        note(problems, jsonFile + ": " + why);
    if (read == RegularFile::Result::Read && !s.apply(text, &why)) note(problems, jsonFile + ": " + why);
    for (auto& m : members()) {
        const char* v = std::getenv(envName(m.name).c_str());
        if (!v) continue;
        // Texts arrive bare; everything else is read as a JSON value.
        json value = json::parse(v, nullptr, false);
        // Text that is not JSON is kept as a string, which a numeric setting then reports as the
        // wrong type. The channel skips JSON reading, so 123 stays text.
        if (value.is_discarded() || std::string(m.name) == "channel") value = std::string(v);
        // Fresh for each variable, since apply appends to why and an earlier message would
        // otherwise be repeated.
        std::string text, why;
        try {
            // The pair becomes an object with one member, such as {"fillRate":0.5}.
            text = json{{m.name, value}}.dump();
        } catch (const json::exception&) { // bytes that are not UTF-8
            note(problems, envName(m.name) + ": not UTF-8 text");
            continue;
        }
        if (!s.apply(text, &why)) note(problems, envName(m.name) + ": " + why);
    }
    return s;
}

} // namespace eng
