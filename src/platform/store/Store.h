#pragma once
#include "platform/core/Service.h"
#include "platform/store/SaveFile.h"
#include "platform/store/StoreKey.h"

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>

namespace eng {

class Log;

// The persistent key/value store: 32-bit ints, floats and texts under
// case-sensitive keys. An absent key, or one read through another type than
// last written, reads as 0, 0.0 or empty text; a write replaces value and type.
// Writes live in memory and are flushed to the save file when due: when the
// scene changes, the game pauses (time scale drops to 0), focus is lost, the
// program ends, and kFlushDelay seconds of real time after the first unsaved
// change. Keys declared KeyLifetime::Session are kept apart, in memory only.
class Store : public Service {
public:
    using Value = SaveFile::Value;
    using Values = SaveFile::Values;

    Store() = default;
    explicit Store(Runtime& runtime);
    ~Store() override;

    int32_t getInt(std::string_view key) const;
    float getFloat(std::string_view key) const;
    std::string getString(std::string_view key) const;
    void setInt(std::string_view key, int32_t value);
    void setFloat(std::string_view key, float value);
    void setString(std::string_view key, std::string_view value);
    void deleteAll();
    bool hasKey(std::string_view key) const;
    const Values& values() const { return values_; }

    // Typed keys: the value type comes with the key, and a value of another
    // type does not convert silently.
    template <class T> T get(StoreKey<T> k) const { return read<T>(valuesFor(k.lifetime), k.name); }
    template <class V>
    requires std::same_as<std::remove_cvref_t<V>, int32_t>
    void set(StoreKey<int32_t> k, V value) { write(k.name, k.lifetime, Value(int32_t(value))); }
    template <class V>
    requires std::same_as < std::remove_cvref_t<V>,
    float > void set(StoreKey<float> k, V value) { write(k.name, k.lifetime, Value(float(value))); }
    template <class V>
    requires std::convertible_to<V, std::string_view>
    void set(StoreKey<std::string> k, const V& value) {
        write(k.name, k.lifetime, Value(std::string(std::string_view(value))));
    }

    // Persistence. With no file set the store lives in memory only. Setting a
    // file loads it, replacing what is in memory; a file that cannot be read is
    // moved aside (to <file>.damaged-<time>), reported in one log line, and the
    // store starts empty, as on a first run. A missing file is a first run.
    void setFile(const std::string& path);
    const std::string& file() const { return file_; }
    // The file a damaged save was moved to by the last load, or empty.
    const std::string& setAside() const { return setAside_; }
    bool dirty() const { return dirty_; }
    // Writes the save file now if anything changed: a temporary file of its
    // own name in the same folder (another running copy of the game may be
    // saving too), flushed to disk, then renamed over the old one, so that a
    // crash at any moment leaves the last complete save. False when it failed
    // (the changes stay pending and are tried again later).
    bool flush();

    static constexpr double kFlushDelay = 2.0;

    // Service hooks.
    void endFrame(Runtime&) override;
    void sceneUnloading(Runtime&) override;
    void focusChanged(Runtime&, bool hasFocus) override;
    void shutdown(Runtime&) override;

private:
    template <class T> static T read(const Values& values, std::string_view key) {
        auto it = values.find(key);
        const T* v = it == values.end() ? nullptr : std::get_if<T>(&it->second);
        return v ? *v : T{};
    }
    const Values& valuesFor(KeyLifetime l) const { return l == KeyLifetime::Session ? session_ : values_; }
    void write(std::string_view key, KeyLifetime lifetime, Value value);
    void changed();
    void load();
    void report(bool error, const std::string& line);
    bool writeFile(const std::string& text, std::string& error);

    Runtime* runtime_ = nullptr;
    Values values_;
    Values session_; // never saved
    std::string file_, setAside_;
    bool dirty_ = false;
    bool failing_ = false;       // the last flush failed; reported once until one succeeds
    double dirtySince_ = -1.0;   // unscaled time of the first unsaved change, or of the last failure
    float lastTimeScale_ = -1.f; // of the previous frame, to see the game pause; < 0 before the first
};

} // namespace eng
