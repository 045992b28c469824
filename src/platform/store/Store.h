#pragma once
#include "platform/core/Service.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <variant>

namespace eng {

// The persistent key/value store: 32-bit ints, floats and texts under
// case-sensitive keys. An absent key, or one read through another type than
// last written, reads as 0, 0.0 or empty text; a write replaces value and type.
// Writes live in memory and are flushed to the save file when due.
class Store : public Service {
public:
    using Value = std::variant<int32_t, float, std::string>;

    Store() = default;
    explicit Store(Runtime&) {}
    ~Store() override;

    int32_t getInt(const std::string& key) const;
    float getFloat(const std::string& key) const;
    std::string getString(const std::string& key) const;
    void setInt(const std::string& key, int32_t value);
    void setFloat(const std::string& key, float value);
    void setString(const std::string& key, const std::string& value);
    void deleteAll();
    bool hasKey(const std::string& key) const;
    const std::unordered_map<std::string, Value>& values() const { return values_; }

    // Persistence: with no file set the store lives in memory only.
    void setFile(const std::string& path);
    const std::string& file() const { return file_; }
    bool dirty() const { return dirty_; }
    // Writes the save file now if anything changed; false when writing failed.
    bool flush();

    // Service hooks: flush on scene change, focus loss, quit and when due.
    void endFrame(Runtime&) override;
    void sceneUnloading(Runtime&) override;
    void focusChanged(Runtime&, bool hasFocus) override;
    void shutdown(Runtime&) override;

private:
    void changed();
    std::unordered_map<std::string, Value> values_;
    std::string file_;
    bool dirty_ = false;
};

} // namespace eng
