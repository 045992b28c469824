/*
 * Reads typed values out of a parsed JSON level description and reports a bad one by file, field
 * path and expected form. The typed getters go through has(), which records the field's path, and
 * then through a type test that ends in fail(). Readers made by child() and list() share one
 * record of paths with the reader they came from. rejectUnread() compares the document with that
 * record, so it must be called after everything that reads the level has run.
 */
#include "FieldReader.h"

#include "platform/core/SceneLoader.h"

#include "LevelError.h"

namespace levelgen {

using nlohmann::json;

// Starts a fresh record, so two readers built this way from the same document don't see each
// other's reads.
FieldReader::FieldReader(const json& node, std::string file)
    : FieldReader(node, std::move(file), "", std::make_shared<Seen>()) {}

// The node is held by reference, not copied, so the document must outlive this reader and those
// derived from it.
FieldReader::FieldReader(const json& node, std::string file, std::string path, std::shared_ptr<Seen> seen)
    : node_(node), file_(std::move(file)), path_(std::move(path)), seen_(std::move(seen)) {}

void FieldReader::mark(const std::string& key, bool whole) const {
    bool& copied = (*seen_)[where(key)];
    // Once true the entry stays true: a later plain read of a field that was copied whole must not
    // bring its contents back under the check.
    copied = copied || whole;
}

void FieldReader::rejectUnread() const {
    rejectUnread(node_, path_);
}

void FieldReader::rejectUnread(const json& node, const std::string& path) const {
    if (node.is_array()) {
        // Paths built here must match where() and list() to the letter, as in "bridges[2].length",
        // or fields that were read would count as unread.
        for (size_t i = 0; i < node.size(); ++i) rejectUnread(node[i], path + "[" + std::to_string(i) + "]");
        return;
    }
    if (!node.is_object()) return;
    for (auto& [key, value] : node.items()) {
        std::string field = path.empty() ? key : path + "." + key;
        auto it = seen_->find(field);
        if (it == seen_->end())
            throw LevelError(file_ + ": " + field + ": not a field of the level format (see assets/levels/README.md)");
        // A value copied whole is not searched, since its inner keys were never read one by one.
        if (!it->second) rejectUnread(value, field);
    }
}

std::string FieldReader::where(const std::string& key) const {
    if (key.empty()) return path_;
    return path_.empty() ? key : path_ + "." + key;
}

void FieldReader::fail(const std::string& key, const std::string& expected) const {
    std::string field = where(key);
    throw LevelError(file_ + ": " + (field.empty() ? "top level" : field) + ": expected " + expected);
}

bool FieldReader::has(const std::string& key) const {
    // A key holding null counts as present, so a getter with a fallback fails on null instead of
    // using the fallback.
    if (!node_.is_object() || !node_.contains(key)) return false;
    mark(key);
    return true;
}

const json& FieldReader::value(const std::string& key, bool (json::*test)() const, const char* expected) const {
    // Testing presence first also ensures the node is an object, so at() below finds the key.
    if (!has(key)) fail(key, expected);
    const json& v = node_.at(key);
    if (!(v.*test)()) fail(key, expected);
    return v;
}

double FieldReader::number(const std::string& key) const {
    return value(key, &json::is_number, "a number").get<double>();
}

double FieldReader::number(const std::string& key, double fallback) const {
    return has(key) ? number(key) : fallback;
}

std::string FieldReader::string(const std::string& key) const {
    return value(key, &json::is_string, "a string").get<std::string>();
}

std::string FieldReader::string(const std::string& key, const std::string& fallback) const {
    return has(key) ? string(key) : fallback;
}

bool FieldReader::flag(const std::string& key, bool fallback) const {
    return has(key) ? value(key, &json::is_boolean, "true or false").get<bool>() : fallback;
}

// No list holds more entries than a scene holds objects: a longer one makes
// a level the game refuses, after memory and minutes spent building it.
const json& FieldReader::array(const std::string& key, const char* expected) const {
    const json& v = value(key, &json::is_array, expected);
    constexpr size_t kMax = eng::SceneLoader::kMaxObjects;
    if (v.size() > kMax)
        fail(key, std::string(expected) + " of at most " + std::to_string(kMax) +
                      " entries, the most objects the game loads in a scene; it has " + std::to_string(v.size()));
    return v;
}

std::vector<double> FieldReader::numbers(const std::string& key, size_t count) const {
    std::string expected = count ? "an array of " + std::to_string(count) + " numbers" : "an array of numbers";
    const json& v = array(key, expected.c_str());
    // An empty array is refused even when count is 0, so callers may use the first element.
    if ((count && v.size() != count) || v.empty()) fail(key, expected);
    std::vector<double> out;
    for (const json& e : v) {
        if (!e.is_number()) fail(key, expected);
        out.push_back(e.get<double>());
    }
    return out;
}

std::vector<std::string> FieldReader::strings(const std::string& key) const {
    const json& v = array(key, "an array of strings");
    std::vector<std::string> out;
    for (const json& e : v) {
        if (!e.is_string()) fail(key, "an array of strings");
        out.push_back(e.get<std::string>());
    }
    if (out.empty()) fail(key, "an array of strings");
    return out;
}

const json& FieldReader::raw(const std::string& key) const {
    if (!has(key)) fail(key, "a value");
    mark(key, true);
    return node_.at(key);
}

json FieldReader::raw(const std::string& key, const json& fallback) const {
    return has(key) ? raw(key) : fallback;
}

FieldReader FieldReader::child(const std::string& key) const {
    return FieldReader(value(key, &json::is_object, "an object"), file_, where(key), seen_);
}

std::vector<FieldReader> FieldReader::list(const std::string& key) const {
    std::vector<FieldReader> out;
    if (!has(key)) return out;
    const json& v = array(key, "an array of objects");
    for (size_t i = 0; i < v.size(); ++i) {
        std::string path = where(key) + "[" + std::to_string(i) + "]";
        FieldReader element(v[i], file_, path, seen_);
        // Failing through the element puts its index in the message, such as "bridges[2]: expected
        // an object".
        if (!v[i].is_object()) element.fail("", "an object");
        element.mark("");
        out.push_back(element);
    }
    return out;
}

} // namespace levelgen
