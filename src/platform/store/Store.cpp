#include "platform/store/Store.h"

#include "platform/core/FileCalls.h"
#include "platform/core/Log.h"
#include "platform/core/RegularFile.h"
#include "platform/core/ReplaceFile.h"
#include "platform/core/Runtime.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <new>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace eng {

namespace fs = std::filesystem;

Store::Store(Runtime& runtime) : runtime_(&runtime) {}

// A store that goes away keeps what it was told.
Store::~Store() {
    flush();
}

namespace {
// "20261222-195728", for the name of a damaged file kept aside.
std::string stamp() {
    std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}
} // namespace

template <class T> T Store::get(StoreKey<T> k) const {
    const Values& values = valuesFor(k.lifetime);
    auto it = values.find(k.name);
    const T* v = it == values.end() ? nullptr : std::get_if<T>(&it->second);
    return v ? *v : T();
}

template int32_t Store::get(StoreKey<int32_t>) const;
template float Store::get(StoreKey<float>) const;
template std::string Store::get(StoreKey<std::string>) const;

namespace {
// Same type and same value; floats by their bits, so that a NaN rewritten
// every frame is no change and 0 and -0 are two values.
bool sameValue(const Store::Value& a, const Store::Value& b) {
    if (a.index() != b.index()) return false;
    if (auto* f = std::get_if<float>(&a))
        return std::bit_cast<uint32_t>(*f) == std::bit_cast<uint32_t>(std::get<float>(b));
    return a == b;
}
} // namespace

// Writing what is already there changes nothing, so it saves nothing.
void Store::write(std::string_view key, KeyLifetime lifetime, Value value) {
    Values& values = lifetime == KeyLifetime::Session ? session_ : values_;
    auto it = values.find(key);
    if (it == values.end()) values.emplace(std::string(key), std::move(value));
    else if (sameValue(it->second, value)) return;
    else it->second = std::move(value);
    if (lifetime == KeyLifetime::Saved) changed();
}

void Store::deleteAll() {
    bool hadSaved = !values_.empty();
    values_.clear();
    session_.clear();
    if (hadSaved) changed();
}

void Store::changed() {
    dirty_ = true;
}

void Store::report(bool error, const std::string& line) {
    if (!runtime_) return;
    if (error) runtime_->log().error(line);
    else runtime_->log().warning(line);
}

// Nothing that goes wrong while loading escapes: running out of memory half
// way leaves the file where it is and the game playing in memory.
void Store::setFile(const std::string& path) {
    try {
        file_ = path;
        load();
    } catch (const std::exception& e) {
        values_.clear();
        unreadable_ = true;
        const bool noMemory = dynamic_cast<const std::bad_alloc*>(&e) != nullptr;
        try {
            keepInMemory("save file " + file_ + " cannot be loaded (" + (noMemory ? "out of memory" : e.what()) + ")");
        } catch (const std::exception&) {
            // Nothing can be said either.
        }
    }
}

// A write killed half-way leaves its temporary behind.
void Store::removeStaleTemporaries() const {
    ReplaceFile::removeStaleTemporaries(file_);
}

void Store::load() {
    values_.clear();
    dirty_ = false;
    failing_ = false;
    unreadable_ = false;
    dirtySince_ = -1.0;
    setAside_.clear();
    if (file_.empty()) return;
    removeStaleTemporaries();
    std::string text, why;
    switch (RegularFile::read(file_, SaveFile::kMaxBytes, text, why)) {
    case RegularFile::Result::Missing: return; // a first run
    case RegularFile::Result::Failed:
        // Whatever the file holds may be the player's whole progress.
        keepInMemory("save file " + file_ + " cannot be read (" + why + ")");
        return;
    case RegularFile::Result::Read:
        if (decode(text, why)) return;
        break;
    case RegularFile::Result::Refused: break;
    }
    values_.clear();
    // Numbered after the newest one kept: several set aside within a second still rank by age.
    long long sequence = 0;
    for (const SetAside& kept : setAsideFiles()) sequence = std::max(sequence, kept.sequence);
    std::string aside;
    struct stat st {};
    do aside = file_ + ".damaged-" + stamp() + "." + std::to_string(++sequence);
    while (::lstat(aside.c_str(), &st) == 0);
    if (fileCalls().rename(file_.c_str(), aside.c_str()) != 0) {
        keepInMemory("save file " + file_ + " cannot be read (" + why + ") nor moved aside (" + std::strerror(errno) +
                     ")");
        return;
    }
    setAside_ = aside;
    removeOldSetAside();
    report(false,
           "save file " + file_ + " cannot be read (" + why + "); kept as " + aside + ", starting with a fresh save");
}

// A file that fails to decode is a damaged one; running out of memory says
// nothing about the file, and is handled as a file that cannot be read.
bool Store::decode(std::string_view text, std::string& why) {
    try {
        return SaveFile::decode(text, values_, why);
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& e) {
        values_.clear();
        why = std::string("cannot decode it: ") + e.what();
        return false;
    }
}

void Store::keepInMemory(const std::string& problem) {
    unreadable_ = true;
    values_.clear();
    report(true, problem + "; it is left as it is, and this game is kept in memory only");
}

namespace {
// The number after the time in "save.json.damaged-20261222-195728.3"; names
// from before the numbers have none and count as the oldest.
long long sequenceIn(std::string_view name) {
    const size_t dot = name.rfind('.');
    long long n = 0;
    if (dot == std::string_view::npos) return 0;
    auto [end, ec] = std::from_chars(name.data() + dot + 1, name.data() + name.size(), n);
    return ec == std::errc() && end == name.data() + name.size() ? n : 0;
}
} // namespace

std::vector<Store::SetAside> Store::setAsideFiles() const {
    const auto [dir, name] = ReplaceFile::splitPath(file_);
    const std::string prefix = name + ".damaged-";
    const size_t before = dir.size() + 1 + prefix.size(); // the folder and the name's start
    std::vector<SetAside> found;
    ReplaceFile::forEachFileStartingWith(dir, prefix, [&](const std::string& path, const struct stat& st) {
        found.push_back({sequenceIn(std::string_view(path).substr(before)), st.st_mtime, path});
    });
    return found;
}

// Damaged saves are kept for a player who wants to look at them, but only
// the last few: a store that is damaged at every start must not fill the disk.
void Store::removeOldSetAside() const {
    // The one just set aside stays; of the others the newest stay.
    std::vector<SetAside> older = setAsideFiles();
    std::erase_if(older, [&](const SetAside& s) { return s.path == setAside_; });
    std::sort(older.begin(), older.end(), [](const SetAside& a, const SetAside& b) {
        return a.sequence != b.sequence ? a.sequence > b.sequence : a.modified > b.modified;
    });
    for (size_t i = kKeptSetAside - 1; i < older.size(); ++i) ::unlink(older[i].path.c_str());
}

bool Store::flush() {
    if (!dirty_) return true;
    if (file_.empty() || unreadable_) {
        dirty_ = false;
        return true;
    }
    std::string text, error;
    try {
        if (!SaveFile::encode(values_, text))
            error = "the save would be larger than " + std::to_string(SaveFile::kMaxSaveBytes) + " bytes";
    } catch (const std::bad_alloc&) {
        error = "out of memory";
    }
    if (!error.empty() || !ReplaceFile::write(file_, text, error)) {
        if (!failing_) report(true, "save file not written: " + error);
        failing_ = true;
        dirtySince_ = runtime_ ? runtime_->time().unscaledTime : -1.0;
        return false;
    }
    ++writes_;
    if (failing_) report(false, "save file written again: " + file_);
    failing_ = false;
    dirty_ = false;
    dirtySince_ = -1.0;
    return true;
}

// Real time, so that a paused game (time scale 0) still saves.
void Store::endFrame(Runtime& rt) {
    float scale = rt.time().timeScale;
    bool pausedNow = scale == 0.f && lastTimeScale_ > 0.f;
    lastTimeScale_ = scale;
    if (!dirty_) return;
    if (pausedNow) {
        flush();
        return;
    }
    double now = rt.time().unscaledTime;
    if (dirtySince_ < 0.0) dirtySince_ = now;
    if (now - dirtySince_ >= kFlushDelay) flush();
}

void Store::sceneUnloading(Runtime&) {
    flush();
}

void Store::focusChanged(Runtime&, bool hasFocus) {
    if (!hasFocus) flush();
}

void Store::shutdown(Runtime&) {
    flush();
}

} // namespace eng
