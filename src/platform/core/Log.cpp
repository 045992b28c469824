#include "platform/core/Log.h"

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

bool Log::openFile(const std::string& path) {
    std::lock_guard lock(mutex_);
    if (file_) std::fclose(file_);
    file_ = std::fopen(path.c_str(), "a");
    return file_ != nullptr;
}

void Log::write(LogLevel level, std::string_view text) {
    std::lock_guard lock(mutex_);
    if (echo_) std::fprintf(stderr, "[%s] %.*s\n", levelName(level), int(text.size()), text.data());
    if (file_) {
        std::fprintf(file_, "[%s] %.*s\n", levelName(level), int(text.size()), text.data());
        std::fflush(file_);
    }
    recent_.push_back({level, std::string(text)});
    if (recent_.size() > kKept) recent_.pop_front();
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
    for (const auto& line : recent_)
        if (line.text == text) ++n;
    return n;
}

void Log::clearRecent() {
    std::lock_guard lock(mutex_);
    recent_.clear();
}

} // namespace eng
