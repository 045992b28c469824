/*
 * Reads a whole file into a string, but only if it is a regular file within a size limit. The file
 * is opened first and examined through its descriptor, so the checks and the reading concern the
 * same file even if the path changes meanwhile.
 */
#include "platform/core/RegularFile.h"

#include "platform/core/FileCalls.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace eng {

RegularFile::Result RegularFile::read(const std::string& path, size_t maxBytes, std::string& text, std::string& why) {
    text.clear();
    // Opening a pipe without O_NONBLOCK waits for a writer.
    int fd = fileCalls().open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC, 0);
    if (fd < 0) {
        // ENOTDIR means that a part of the path is not a folder, so the file cannot exist either.
        // why stays as it was.
        if (errno == ENOENT || errno == ENOTDIR) return Result::Missing;
        why = std::string("cannot open it: ") + std::strerror(errno);
        return Result::Failed;
    }
    Result result = Result::Read;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        why = std::string("cannot examine it: ") + std::strerror(errno);
        result = Result::Failed;
    } else if (!S_ISREG(st.st_mode)) {
        why = "not a regular file";
        result = Result::Refused;
    } else if (size_t(st.st_size) > maxBytes) {
        why = "file too large";
        result = Result::Refused;
    }
    char buf[65536];
    while (result == Result::Read) {
        ssize_t n = fileCalls().read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            why = std::string("cannot read it: ") + std::strerror(errno);
            result = Result::Failed;
        }
        // Zero is the end of the file and leaves the result at Read.
        if (n <= 0) break;
        try {
            text.append(buf, size_t(n));
        } catch (const std::bad_alloc&) {
            why = "cannot read it: out of memory";
            result = Result::Failed;
        }
        // The size was checked before reading, so growth is caught here, at most one buffer past
        // the limit.
        if (result == Result::Read && text.size() > maxBytes) { // it grew while being read
            why = "file too large";
            result = Result::Refused;
        }
    }
    ::close(fd);
    // The caller gets the whole text or none of it.
    if (result != Result::Read) text.clear();
    return result;
}

} // namespace eng
