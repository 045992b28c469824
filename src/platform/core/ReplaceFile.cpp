/*
 * Replaces a file by writing a temporary beside it and renaming that over it, and clears away
 * temporaries left by writers that died. write() goes through create, write, flush, close and
 * rename in that order, and a failure on the way removes the temporary. Both sides build on the
 * same infix and suffix length, so a change to the naming must suit temporaryName() and
 * removeStaleTemporaries() alike.
 */
#include "platform/core/ReplaceFile.h"

#include "platform/core/FileCalls.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <unistd.h>

namespace eng {

// "s/a.json" gives "s" and "a.json", "a.json" gives "." and "a.json", and "/a.json" gives "/" and
// "a.json".
std::pair<std::string, std::string> ReplaceFile::splitPath(const std::string& file) {
    size_t slash = file.rfind('/');
    if (slash == std::string::npos) return {".", file};
    return {slash == 0 ? "/" : file.substr(0, slash), file.substr(slash + 1)};
}

void ReplaceFile::forEachFileStartingWith(const std::string& dir, const std::string& prefix,
                                          const std::function<void(const std::string&, const struct stat&)>& see) {
    DIR* d = ::opendir(dir.c_str());
    if (!d) return;
    // Closes the folder even when see throws.
    std::unique_ptr<DIR, int (*)(DIR*)> closer(d, ::closedir);
    while (dirent* e = ::readdir(d)) {
        if (std::strncmp(e->d_name, prefix.c_str(), prefix.size()) != 0) continue;
        std::string path = dir + "/" + e->d_name;
        struct stat st {};
        if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) see(path, st);
    }
}

void ReplaceFile::removeStaleTemporaries(const std::string& path) {
    const auto [dir, name] = splitPath(path);
    const std::string prefix = name + std::string(kTemporaryInfix);
    // The full length tells a temporary from a longer name with the same start. For "s/a.json" it
    // is 1 + 1 + 11 + 6 = 19, as in "s/a.json.tmp-abc123".
    const size_t nameSize = dir.size() + 1 + prefix.size() + kTemporarySuffix;
    const std::time_t cutoff = std::time(nullptr) - 60;
    forEachFileStartingWith(dir, prefix, [&](const std::string& p, const struct stat& st) {
        if (p.size() == nameSize && st.st_mtime < cutoff) ::unlink(p.c_str());
    });
}

namespace {
// A name no other writer is using: six letters and digits that differ for
// every try of every process.
std::string temporaryName(const std::string& path) {
    static std::atomic<uint64_t> counter{0};
    static constexpr char kDigits[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    // The process number separates copies of the game, the counter separates calls within one, and
    // the clock separates runs.
    uint64_t v = (uint64_t(::getpid()) << 32) ^ uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                 (counter.fetch_add(1) * 0x9e3779b97f4a7c15ull);
    v *= 0xbf58476d1ce4e5b9ull;
    v ^= v >> 31;
    std::string name = path + std::string(ReplaceFile::kTemporaryInfix);
    // Each step takes one base-36 digit, the lowest first.
    for (size_t i = 0; i < ReplaceFile::kTemporarySuffix; ++i, v /= 36) name.push_back(kDigits[v % 36]);
    return name;
}

// Made only where nothing is: a link planted under the name is never followed.
int createTemporary(const std::string& path, std::string& temp) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = temporaryName(path);
        int fd = fileCalls().open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        // Only a name already taken is worth another try; other errors go back at once with errno
        // intact for the message.
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}
} // namespace

bool ReplaceFile::write(const std::string& path, std::string_view bytes, std::string& error) {
    namespace fs = std::filesystem;
    const auto [dir, name] = splitPath(path);
    std::error_code ec;
    // The error is not looked at: without the folder, creating the temporary fails and reports
    // why.
    fs::create_directories(dir, ec);
    std::string temp;
    int fd = createTemporary(path, temp);
    if (fd < 0) {
        error = "cannot create " + temp + ": " + std::strerror(errno);
        return false;
    }
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = fileCalls().write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write of no bytes sets no errno, so it is reported as a full disk.
            error = "cannot write " + temp + ": " + std::strerror(n < 0 ? errno : ENOSPC);
            ::close(fd);
            ::unlink(temp.c_str());
            return false;
        }
        // A write may take only part of the bytes; the loop goes on with the rest.
        p += n;
        left -= size_t(n);
    }
    // errno is saved at once, because close may overwrite it. The file is closed whether or not
    // the flush worked.
    int syncError = fileCalls().fsync(fd) == 0 ? 0 : errno;
    int closeError = ::close(fd) == 0 ? 0 : errno;
    if (syncError || closeError) {
        error = "cannot flush " + temp + ": " + std::strerror(syncError ? syncError : closeError);
        ::unlink(temp.c_str());
        return false;
    }
    // Only flushed bytes get the real name. The temporary is in the same folder, so the rename
    // stays within one file system and replaces the old file in one step.
    if (fileCalls().rename(temp.c_str(), path.c_str()) != 0) {
        error = "cannot replace " + path + ": " + std::strerror(errno);
        ::unlink(temp.c_str());
        return false;
    }
    // Make the rename itself durable.
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // By now the new file is in place, so a folder that cannot be opened does not turn the write
    // into a failure.
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

} // namespace eng
