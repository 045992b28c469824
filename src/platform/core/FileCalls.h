#pragma once
#include <cstddef>
#include <sys/types.h>

namespace eng {

// The system calls through which the engine reads and replaces the player's
// files (the save, above all), in one table so that a test can make any of
// them fail the way a sick disk or a process out of descriptors does.
struct FileCalls {
    int (*open)(const char* path, int flags, mode_t mode);
    ssize_t (*write)(int fd, const void* buf, size_t n);
    ssize_t (*read)(int fd, void* buf, size_t n);
    int (*fsync)(int fd);
    int (*rename)(const char* from, const char* to);
};

// The table in use: the system's own unless a test replaced an entry.
FileCalls& fileCalls();

} // namespace eng
