#pragma once
#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace levelgen {

// Read access to one object of a level description that knows where it is
// ("Level1.json: road.path[3]"), so a missing or mistyped value fails with
// the file, the field and what was expected.
class FieldReader {
public:
    // A reader of a whole document.
    FieldReader(const nlohmann::json& node, std::string file);

    bool has(const std::string& key) const;
    double number(const std::string& key) const;
    double number(const std::string& key, double fallback) const;
    std::string string(const std::string& key) const;
    std::string string(const std::string& key, const std::string& fallback) const;
    bool flag(const std::string& key, bool fallback) const;
    // An array of exactly count numbers (count 0: any length of at least one).
    std::vector<double> numbers(const std::string& key, size_t count = 0) const;
    std::vector<std::string> strings(const std::string& key) const;
    // The value as it stands, for parts copied into the scene unchanged.
    const nlohmann::json& raw(const std::string& key) const;
    nlohmann::json raw(const std::string& key, const nlohmann::json& fallback) const;
    FieldReader child(const std::string& key) const;
    std::vector<FieldReader> list(const std::string& key) const;

    const nlohmann::json& node() const { return node_; }
    const std::string& file() const { return file_; }
    std::string where(const std::string& key = {}) const;
    [[noreturn]] void fail(const std::string& key, const std::string& expected) const;
    // Fails on the first field below this one that nothing has read: a
    // misspelt key would otherwise be silently left out of the level.
    void rejectUnread() const;

private:
    // Fields read so far, by path; true where the whole value was copied.
    using Seen = std::map<std::string, bool>;

    FieldReader(const nlohmann::json& node, std::string file, std::string path, std::shared_ptr<Seen> seen);
    void mark(const std::string& key, bool whole = false) const;
    void rejectUnread(const nlohmann::json& node, const std::string& path) const;
    const nlohmann::json& value(const std::string& key, bool (nlohmann::json::*test)() const,
                                const char* expected) const;
    const nlohmann::json& array(const std::string& key, const char* expected) const;

    const nlohmann::json& node_;
    std::string file_;
    std::string path_;
    std::shared_ptr<Seen> seen_;
};

} // namespace levelgen
