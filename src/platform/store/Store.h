#pragma once
#include "platform/core/Service.h"
#include "platform/store/SaveFile.h"
#include "platform/store/StoreKey.h"

#include <concepts>
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class Log;

// The persistent key/value store: 32-bit ints, floats and texts under
// case-sensitive keys. An absent key, or one read through another type than
// last written, reads as 0, 0.0 or empty text; a write replaces value and type,
// and a write of the value and type already held changes nothing.
// Writes live in memory and are flushed to the save file when due: when the
// scene changes, the game pauses (time scale drops to 0), focus is lost, the
// program ends, and kFlushDelay seconds of real time after the first unsaved
// change. Keys declared KeyLifetime::Session are kept apart, in memory only.
class Store : public Service {
public:
    using Value = SaveFile::Value;
    using Values = SaveFile::Values;
    ServicePhase phase() const override { return ServicePhase::Output; }

    Store() = default;
    explicit Store(Runtime& runtime);
    ~Store() override;

    // Reads and writes go through typed keys: the
    // value type comes with the key, and a value of another type does not
    // convert silently.
    template <class T> T get(StoreKey<T> k) const;
    void set(StoreKey<int32_t> k, std::same_as<int32_t> auto value) { write(k.name, k.lifetime, value); }
    void set(StoreKey<float> k, std::same_as<float> auto value) { write(k.name, k.lifetime, value); }
    void set(StoreKey<std::string> k, std::string_view value) { write(k.name, k.lifetime, std::string(value)); }
    // Whether the key holds a value of any type.
    template <class T> bool hasKey(StoreKey<T> k) const {
        const Values& values = valuesFor(k.lifetime);
        return values.find(k.name) != values.end();
    }
    void deleteAll();
    const Values& values() const { return values_; }
    const Values& sessionValues() const { return session_; } // the keys that are never saved

    // Persistence. With no file set the store lives in memory only. Setting a
    // file loads it, replacing what is in memory; a file whose content does
    // not decode is moved aside (to <file>.damaged-<time>.<n>, the last
    // kKeptSetAside of them kept), reported in one log line, and the store
    // starts empty, as on a first run. A missing file is a first run. A file
    // the system cannot open or read (no permission, an I/O error, no
    // descriptors or memory left) is left as it is: the store starts empty,
    // says so in one line, and never writes that file in this run.
    void setFile(const std::string& path);
    const std::string& file() const { return file_; }
    // The file a damaged save was moved to by the last load, or empty.
    const std::string& setAside() const { return setAside_; }
    // The save could not be read and is left alone: nothing is written.
    bool inMemoryOnly() const { return unreadable_; }
    bool dirty() const { return dirty_; }
    // Writes the save file now if anything changed: a temporary file of its
    // own name in the same folder (another running copy of the game may be
    // saving too), flushed to disk, then renamed over the old one, so that a
    // crash at any moment leaves the last complete save. False when it failed
    // (the changes stay pending and are tried again later).
    bool flush();
    // How many times this store wrote its file: a copy kept elsewhere (the
    // browser's storage) is brought up to date whenever it grew.
    uint64_t writes() const { return writes_; }

    static constexpr double kFlushDelay = 2.0;
    static constexpr size_t kKeptSetAside = 3;

    // Service hooks.
    void endFrame(Runtime&) override;
    void sceneUnloading(Runtime&) override;
    void focusChanged(Runtime&, bool hasFocus) override;
    void shutdown(Runtime&) override;

private:
    const Values& valuesFor(KeyLifetime l) const { return l == KeyLifetime::Session ? session_ : values_; }
    void write(std::string_view key, KeyLifetime lifetime, Value value);
    void changed();
    void load();
    bool decode(std::string_view text, std::string& why);
    void keepInMemory(const std::string& problem);
    struct SetAside {
        long long sequence;
        std::time_t modified;
        std::string path;
    };
    std::vector<SetAside> setAsideFiles() const;
    void removeOldSetAside() const;
    void removeStaleTemporaries() const;
    void report(bool error, const std::string& line);

    Runtime* runtime_ = nullptr;
    Values values_;
    Values session_; // never saved
    std::string file_, setAside_;
    bool dirty_ = false;
    uint64_t writes_ = 0;
    bool failing_ = false;       // the last flush failed; reported once until one succeeds
    bool unreadable_ = false;    // the file could not be read; it is never written over
    double dirtySince_ = -1.0;   // unscaled time of the first unsaved change, or of the last failure
    float lastTimeScale_ = -1.f; // of the previous frame, to see the game pause; < 0 before the first
};

} // namespace eng
