/*
 * Hands out one mutable table of file operations, each forwarding straight to the system.
 */
#include "platform/core/FileCalls.h"

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace eng {

FileCalls& fileCalls() {
    // Built on first use; returning a reference lets a replaced entry reach later callers.
    static FileCalls calls{
        [](const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); },
        [](int fd, const void* buf, size_t n) { return ::write(fd, buf, n); },
        [](int fd, void* buf, size_t n) { return ::read(fd, buf, n); },
        [](int fd) { return ::fsync(fd); },
        [](const char* from, const char* to) { return std::rename(from, to); },
    };
    return calls;
}

} // namespace eng
