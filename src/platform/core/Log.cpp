/*
 * Sends each line to standard error, the log file, a bounded list in memory and a listener, all
 * under one mutex so that lines from several threads keep one order.
 */
#include "platform/core/Log.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace eng {

const char* levelName(LogLevel level) {
    switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    }
    return "info";
}

Log::Log() = default;

Log::~Log() {
    if (file_) std::fclose(file_);
}

namespace {
// Appends to a regular file or a device (a log sent to /dev/null on
// purpose); a named pipe under the log's name would block the start until
// something read it, and later whenever its reader stalled.
std::FILE* openForAppending(const std::string& path, std::string& why) {
    // With O_NONBLOCK, opening a pipe that has no reader fails at once instead of waiting. One
    // that has a reader does open, and the type check below turns it away.
    int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) {
        why = std::strerror(errno);
        return nullptr;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !(S_ISREG(st.st_mode) || S_ISCHR(st.st_mode))) {
        why = "not a regular file";
        ::close(fd);
        return nullptr;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::FILE* f = ::fdopen(fd, "a");
    if (!f) {
        why = std::strerror(errno);
        ::close(fd);
    }
    return f;
}
} // namespace

bool Log::openFile(const std::string& path) {
    std::string why;
    {
        // The lock ends with this block because warning() takes the same mutex through write(),
        // and locking it twice on one thread would deadlock.
        std::lock_guard lock(mutex_);
        // The old file is closed before the new one is tried, so after a failure no file is in
        // use.
        if (file_) std::fclose(file_);
        file_ = openForAppending(path, why);
        if (file_) return true;
    }
    warning("log file " + path + " not opened (" + why + "); logging to standard error only");
    return false;
}

void Log::write(LogLevel level, std::string_view text) {
    std::lock_guard lock(mutex_);
    if (echo_) std::fprintf(stderr, "[%s] %.*s\n", levelName(level), int(text.size()), text.data());
    if (file_) {
        std::fprintf(file_, "[%s] %.*s\n", levelName(level), int(text.size()), text.data());
        // Flushing after every line keeps what was logged before a crash out of the lost stdio
        // buffer.
        std::fflush(file_);
    }
    recent_.push_back({level, std::string(text)});
    if (recent_.size() > kKept) recent_.pop_front();
    // The listener runs with the mutex held, so recent(), count() and the other locking methods
    // are as much out of bounds for it as write().
    if (listener_) listener_(level, text);
}

void Log::setListener(Listener listener) {
    std::lock_guard lock(mutex_);
    listener_ = std::move(listener);
}

std::deque<LogLine> Log::recent() const {
    std::lock_guard lock(mutex_);
    return recent_;
}

bool Log::contains(std::string_view text) const {
    return count(text) > 0;
}

int Log::count(std::string_view text) const {
    std::lock_guard lock(mutex_);
    int n = 0;
    // The whole line must be equal, not just contain the text, and lines already dropped from the
    // list are not counted.
    for (const auto& line : recent_)
        if (line.text == text) ++n;
    return n;
}

void Log::clearRecent() {
    std::lock_guard lock(mutex_);
    recent_.clear();
}

} // namespace eng
