#pragma once
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace levelgen {

// Read access to one object of a level description that knows where it is
// ("Level1.json: road.path[3]"), so a missing or mistyped value fails with
// the file, the field and what was expected.
class FieldReader {
public:
    FieldReader(const nlohmann::json& node, std::string file, std::string path);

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
    std::string where(const std::string& key = {}) const;
    [[noreturn]] void fail(const std::string& key, const std::string& expected) const;

private:
    const nlohmann::json& value(const std::string& key, bool (nlohmann::json::*test)() const,
                                const char* expected) const;

    const nlohmann::json& node_;
    std::string file_;
    std::string path_;
};

} // namespace levelgen
