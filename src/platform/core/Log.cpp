/*
 * Writes each line to standard error, to a file and to a bounded list in memory, and passes it to
 * a listener, all under one mutex. write() counts the bytes that go to the file, and
 * rotateIfFull() uses that count to begin a new file. openFile() may be called again to change the
 * file; when opening fails, the log goes on without one.
 */
#include "platform/core/Log.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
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

std::string Log::escaped(std::string_view text) {
    auto control = [](unsigned char c) { return c < 0x20 || c == 0x7f; };
    if (std::none_of(text.begin(), text.end(), control)) return std::string(text);
    std::string out;
    out.reserve(text.size() + 8);
    for (unsigned char c : text) {
        if (!control(c)) out.push_back(char(c));
        else if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else if (c == '\t') out += "\\t";
        else {
            // Room for a backslash, an x, two digits and the closing zero: byte 27 gives \x1b.
            char buf[5];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        }
    }
    return out;
}

namespace {
// Appends to a regular file or a device (a log sent to /dev/null on
// purpose); a named pipe under the log's name would block the start until
// something read it, and later whenever its reader stalled. A link is not
// followed: it could point the log at any file of the player's.
std::FILE* openForAppending(const std::string& path, long& bytes, std::string& why) {
    int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        // O_NOFOLLOW makes open fail with ELOOP when the last part of the path is a link.
        why = errno == ELOOP ? "a link" : std::strerror(errno);
        return nullptr;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !(S_ISREG(st.st_mode) || S_ISCHR(st.st_mode))) {
        why = "not a regular file";
        ::close(fd);
        return nullptr;
    }
    bytes = S_ISREG(st.st_mode) ? long(st.st_size) : -1;
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // On success the stream owns the descriptor, and fclose closes both.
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
        // The inner block gives the mutex back before warning() below, which locks it again and
        // would otherwise wait for itself.
        std::lock_guard lock(mutex_);
        if (file_) std::fclose(file_);
        path_ = path;
        file_ = openForAppending(path, fileBytes_, why);
        if (file_) {
            // A file already full from an earlier run is rotated at once. That can leave file_
            // null, hence the second test.
            rotateIfFull();
            if (file_) return true;
            why = "cannot begin it again";
        }
    }
    warning("log file " + path + " not opened (" + why + "); logging to standard error only");
    return false;
}

// Called with the lock held.
void Log::rotateIfFull() {
    // The -1 of a device is below the limit too, so it ends here.
    if (!file_ || fileBytes_ < kRotateBytes) return;
    std::fclose(file_);
    file_ = nullptr;
    std::string why;
    if (std::rename(path_.c_str(), (path_ + ".1").c_str()) == 0) file_ = openForAppending(path_, fileBytes_, why);
}

void Log::write(LogLevel level, std::string_view raw) {
    const std::string text = escaped(raw);
    std::lock_guard lock(mutex_);
    if (echo_) std::fprintf(stderr, "[%s] %s\n", levelName(level), text.c_str());
    if (file_) {
        int n = std::fprintf(file_, "[%s] %s\n", levelName(level), text.c_str());
        std::fflush(file_);
        if (fileBytes_ >= 0 && n > 0) fileBytes_ += n;
        // Rotating after the write keeps a line whole in one file, so a file may pass the limit by
        // its last line.
        rotateIfFull();
    }
    recent_.push_back({level, text});
    if (recent_.size() > kKept) recent_.pop_front();
    // The mutex is still held here, so a listener that calls recent() or count() would block as
    // well.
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
    // Compares whole lines, without the level and in their escaped form: "lap" does not match "lap
    // 2".
    std::lock_guard lock(mutex_);
    int n = 0;
    for (const auto& line : recent_)
        if (line.text == text) ++n;
    return n;
}

void Log::clearRecent() {
    std::lock_guard lock(mutex_);
    recent_.clear();
}

} // namespace eng
