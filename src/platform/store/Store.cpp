#include "platform/store/Store.h"

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace eng {

namespace fs = std::filesystem;

Store::Store(Runtime& runtime) : runtime_(&runtime) {}

// A store that goes away keeps what it was told.
Store::~Store() {
    flush();
}

namespace {
template <class T> const T* find(const Store::Values& values, std::string_view key) {
    auto it = values.find(key);
    return it == values.end() ? nullptr : std::get_if<T>(&it->second);
}

template <class T> void put(Store::Values& values, std::string_view key, T&& value) {
    auto it = values.find(key);
    if (it == values.end()) values.emplace(std::string(key), std::forward<T>(value));
    else it->second = std::forward<T>(value);
}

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
    auto* v = find<T>(values_, k.name);
    return v ? *v : T();
}

template int32_t Store::get(StoreKey<int32_t>) const;
template float Store::get(StoreKey<float>) const;
template std::string Store::get(StoreKey<std::string>) const;

void Store::write(std::string_view key, Value value) {
    put(values_, key, std::move(value));
    changed();
}

void Store::deleteAll() {
    values_.clear();
    changed();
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

void Store::load() {
    values_.clear();
    dirty_ = false;
    failing_ = false;
    dirtySince_ = -1.0;
    setAside_.clear();
    if (file_.empty()) return;
    std::error_code ec;
    if (!fs::exists(file_, ec)) return; // a first run

    std::string text, why;
    std::ifstream in(file_, std::ios::binary);
    if (in) {
        auto size = fs::file_size(file_, ec);
        if (!ec && size <= SaveFile::kMaxBytes) {
            std::ostringstream ss;
            ss << in.rdbuf();
            text = ss.str();
        } else {
            why = ec ? "cannot read its size: " + ec.message() : std::string("file too large");
        }
    } else {
        why = std::string("cannot open it: ") + std::strerror(errno);
    }
    if (why.empty() && SaveFile::decode(text, values_, why)) return;

    values_.clear();
    std::string aside = file_ + ".damaged-" + stamp();
    for (int n = 2; fs::exists(aside, ec); ++n) aside = file_ + ".damaged-" + stamp() + "-" + std::to_string(n);
    fs::rename(file_, aside, ec);
    if (ec) {
        report(true, "save file " + file_ + " cannot be read (" + why + ") nor moved aside (" + ec.message() +
                         "); starting with a fresh save");
        return;
    }
    setAside_ = aside;
    report(false,
           "save file " + file_ + " cannot be read (" + why + "); kept as " + aside + ", starting with a fresh save");
}

bool Store::writeFile(const std::string& text, std::string& error) {
    fs::path target(file_);
    std::error_code ec;
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    std::string temp = file_ + ".tmp";
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot create " + temp + ": " + std::strerror(errno);
        return false;
    }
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
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        error = "cannot flush " + temp + ": " + std::strerror(errno);
        ::unlink(temp.c_str());
        return false;
    }
    if (::rename(temp.c_str(), file_.c_str()) != 0) {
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
    if (file_.empty()) {
        dirty_ = false;
        return true;
    }
    std::string error;
    if (!writeFile(SaveFile::encode(values_), error)) {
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
    if (!dirty_) return;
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
