#pragma once
#include <cstdio>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

namespace eng {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

// Plain UTF-8 lines with a level, to standard error and optionally to a file.
// The last lines are kept in memory so tests can read what was said. Control
// characters in a line (a text read from a file, say) are written escaped,
// so that one line of the log is always one line that was written.
class Log {
public:
    Log();
    ~Log();
    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;

    void info(std::string_view text) { write(LogLevel::Info, text); }
    void warning(std::string_view text) { write(LogLevel::Warning, text); }
    void error(std::string_view text) { write(LogLevel::Error, text); }
    void write(LogLevel level, std::string_view text);

    // Opens (appends to) a log file, never through a link; false when it
    // cannot be opened. A file that grows past kRotateBytes is renamed to
    // <path>.1 (the one before is dropped) and a new one begun.
    bool openFile(const std::string& path);
    void setEcho(bool toStderr) { echo_ = toStderr; }
    // Sees every line as it is written (a robustness run watching for
    // errors); it must not write to the log itself.
    using Listener = std::function<void(LogLevel, std::string_view)>;
    void setListener(Listener listener);

    // Recent lines, oldest first (at most kKept).
    std::deque<LogLine> recent() const;
    bool contains(std::string_view text) const;
    int count(std::string_view text) const;
    void clearRecent();

    static constexpr size_t kKept = 4096;
    static constexpr long kRotateBytes = 1l << 20;
    // The text with its control characters escaped ("\\n", "\\x1b").
    static std::string escaped(std::string_view text);

private:
    void rotateIfFull();

    mutable std::mutex mutex_;
    std::deque<LogLine> recent_;
    std::FILE* file_ = nullptr;
    std::string path_;
    long fileBytes_ = 0; // of a regular file; -1 for a device, which is never rotated
    bool echo_ = true;
    Listener listener_;
};

const char* levelName(LogLevel level);

} // namespace eng
