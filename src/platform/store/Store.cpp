#include "platform/store/Store.h"

#include "platform/core/FileCalls.h"
#include "platform/core/Log.h"
#include "platform/core/RegularFile.h"
#include "platform/core/Runtime.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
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

void Store::setFile(const std::string& path) {
    file_ = path;
    load();
}

// A write killed half-way leaves its temporary behind. One younger than a
// minute may belong to another copy of the game that is saving now.
void Store::removeStaleTemporaries() const {
    fs::path target(file_);
    std::error_code ec;
    fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
    const std::string prefix = target.filename().string() + ".tmp-";
    const auto cutoff = fs::file_time_type::clock::now() - std::chrono::minutes(1);
    for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) continue;
        std::error_code statError;
        if (it->is_regular_file(statError) && it->last_write_time(statError) < cutoff && !statError)
            fs::remove(it->path(), statError);
    }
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
    std::string aside = file_ + ".damaged-" + stamp();
    std::error_code ec;
    for (int n = 2; fs::exists(aside, ec); ++n) aside = file_ + ".damaged-" + stamp() + "-" + std::to_string(n);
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

// A file that fails to decode in any way, running out of memory included, is a damaged one.
bool Store::decode(std::string_view text, std::string& why) {
    try {
        return SaveFile::decode(text, values_, why);
    } catch (const std::exception& e) {
        values_.clear();
        why = std::string("cannot decode it: ") + e.what();
        return false;
    }
}

void Store::keepInMemory(const std::string& problem) {
    unreadable_ = true;
    report(true, problem + "; it is left as it is, and this game is kept in memory only");
}

// Damaged saves are kept for a player who wants to look at them, but only
// the last few: a store that is damaged at every start must not fill the disk.
void Store::removeOldSetAside() const {
    fs::path target(file_);
    fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
    const std::string prefix = target.filename().string() + ".damaged-";
    std::vector<std::pair<fs::file_time_type, fs::path>> found;
    std::error_code ec;
    for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::string name = it->path().filename().string();
        std::error_code statError;
        if (name.compare(0, prefix.size(), prefix) != 0 || !it->is_regular_file(statError)) continue;
        auto time = it->last_write_time(statError);
        if (!statError) found.emplace_back(time, it->path());
    }
    if (found.size() <= kKeptSetAside) return;
    // Newest first; the one just set aside keeps the time it was last written.
    std::sort(found.begin(), found.end(), [](auto& a, auto& b) { return a.first > b.first; });
    for (size_t i = kKeptSetAside; i < found.size(); ++i)
        if (found[i].second != fs::path(setAside_)) fs::remove(found[i].second, ec);
}

bool Store::writeFile(const std::string& text, std::string& error) {
    fs::path target(file_);
    std::error_code ec;
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    std::string temp = file_ + ".tmp-XXXXXX";
    int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        error = "cannot create " + temp + ": " + std::strerror(errno);
        return false;
    }
    ::fchmod(fd, 0644);
    const char* p = text.data();
    size_t left = text.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = "cannot write " + temp + ": " + std::strerror(errno);
            ::close(fd);
            ::unlink(temp.c_str());
            return false;
        }
        p += n;
        left -= size_t(n);
    }
    int syncError = fileCalls().fsync(fd) == 0 ? 0 : errno;
    int closeError = ::close(fd) == 0 ? 0 : errno;
    if (syncError || closeError) {
        error = "cannot flush " + temp + ": " + std::strerror(syncError ? syncError : closeError);
        ::unlink(temp.c_str());
        return false;
    }
    if (fileCalls().rename(temp.c_str(), file_.c_str()) != 0) {
        error = "cannot replace " + file_ + ": " + std::strerror(errno);
        ::unlink(temp.c_str());
        return false;
    }
    // Make the rename itself durable.
    std::string dir = target.has_parent_path() ? target.parent_path().string() : ".";
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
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
            error = "the save would be larger than " + std::to_string(SaveFile::kMaxBytes) + " bytes";
    } catch (const std::bad_alloc&) {
        error = "out of memory";
    }
    if (!error.empty() || !writeFile(text, error)) {
        if (!failing_) report(true, "save file not written: " + error);
        failing_ = true;
        dirtySince_ = runtime_ ? runtime_->time().unscaledTime : -1.0;
        return false;
    }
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
