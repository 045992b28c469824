#include "platform/core/RegularFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace eng {

RegularFile::Result RegularFile::read(const std::string& path, size_t maxBytes, std::string& text, std::string& why) {
    text.clear();
    // Opening a pipe without O_NONBLOCK waits for a writer.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) return Result::Missing;
        why = std::string("cannot open it: ") + std::strerror(errno);
        return Result::Refused;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) why = "not a regular file";
    else if (size_t(st.st_size) > maxBytes) why = "file too large";
    char buf[65536];
    while (why.empty()) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) why = std::string("cannot read it: ") + std::strerror(errno);
        if (n <= 0) break;
        text.append(buf, size_t(n));
        if (text.size() > maxBytes) why = "file too large"; // it grew while being read
    }
    ::close(fd);
    if (why.empty()) return Result::Read;
    text.clear();
    return Result::Refused;
}

} // namespace eng
