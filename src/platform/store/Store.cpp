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
        try {
            keepInMemory("save file " + file_ + " cannot be loaded (" + e.what() + ")");
        } catch (const std::exception&) {
            // Nothing can be said either.
        }
    }
}

namespace {
// The folder a file is in and its own name.
std::pair<std::string, std::string> splitPath(const std::string& file) {
    size_t slash = file.rfind('/');
    if (slash == std::string::npos) return {".", file};
    return {slash == 0 ? "/" : file.substr(0, slash), file.substr(slash + 1)};
}

// Calls see(path, status) for each regular file in dir whose name starts
// with prefix. Plain POSIX, so that running out of memory throws instead of
// ending the program inside the standard library.
template <class See> void forEachFileStartingWith(const std::string& dir, const std::string& prefix, See see) {
    DIR* d = ::opendir(dir.c_str());
    if (!d) return;
    std::unique_ptr<DIR, int (*)(DIR*)> closer(d, ::closedir);
    while (dirent* e = ::readdir(d)) {
        if (std::strncmp(e->d_name, prefix.c_str(), prefix.size()) != 0) continue;
        std::string path = dir + "/" + e->d_name;
        struct stat st {};
        if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) see(path, st);
    }
}
} // namespace

// A write killed half-way leaves its temporary behind. One younger than a
// minute may belong to another copy of the game that is saving now.
void Store::removeStaleTemporaries() const {
    const auto [dir, name] = splitPath(file_);
    const std::string prefix = name + ".tmp-";
    const size_t nameSize = dir.size() + 1 + prefix.size() + 6;
    const std::time_t cutoff = std::time(nullptr) - 60;
    forEachFileStartingWith(dir, prefix, [&](const std::string& path, const struct stat& st) {
        if (path.size() == nameSize && st.st_mtime < cutoff) ::unlink(path.c_str());
    });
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
    struct stat st {};
    for (int n = 2; ::lstat(aside.c_str(), &st) == 0; ++n)
        aside = file_ + ".damaged-" + stamp() + "-" + std::to_string(n);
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
    values_.clear();
    report(true, problem + "; it is left as it is, and this game is kept in memory only");
}

// Damaged saves are kept for a player who wants to look at them, but only
// the last few: a store that is damaged at every start must not fill the disk.
void Store::removeOldSetAside() const {
    auto [dir, name] = splitPath(file_);
    const std::string justNow = splitPath(setAside_).second;
    // The one just set aside stays whatever its time (the time it was last
    // written); of the others the newest stay.
    std::vector<std::pair<std::time_t, std::string>> older;
    forEachFileStartingWith(dir, name + ".damaged-", [&](const std::string& path, const struct stat& st) {
        if (splitPath(path).second != justNow) older.emplace_back(st.st_mtime, path);
    });
    std::sort(older.begin(), older.end(), [](auto& a, auto& b) { return a.first > b.first; });
    for (size_t i = kKeptSetAside - 1; i < older.size(); ++i) ::unlink(older[i].second.c_str());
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
