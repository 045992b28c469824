#pragma once
// Makes the engine's file calls fail as a sick disk or an exhausted process
// would, for as long as the object lives.
#include "platform/core/FileCalls.h"

#include <cerrno>
#include <string>

namespace testing_support {

class FileFault {
public:
    enum class Call { Open, Read, Write, Fsync, Rename };

    // Every call of that kind fails with error; open and rename only for
    // paths that contain pathPart (all when it is empty).
    FileFault(Call call, int error, std::string pathPart = "") : saved_(eng::fileCalls()) {
        state().error = error;
        state().pathPart = std::move(pathPart);
        auto& calls = eng::fileCalls();
        switch (call) {
        case Call::Open:
            calls.open = [](const char* path, int flags, mode_t mode) {
                return hit(path) ? fail() : state().real.open(path, flags, mode);
            };
            break;
        case Call::Read: calls.read = [](int, void*, size_t) { return ssize_t(fail()); }; break;
        case Call::Write: calls.write = [](int, const void*, size_t) { return ssize_t(fail()); }; break;
        case Call::Fsync: calls.fsync = [](int) { return fail(); }; break;
        case Call::Rename:
            calls.rename = [](const char* from, const char* to) {
                return hit(from) || hit(to) ? fail() : state().real.rename(from, to);
            };
            break;
        }
        state().real = saved_;
    }
    ~FileFault() { eng::fileCalls() = saved_; }
    FileFault(const FileFault&) = delete;
    FileFault& operator=(const FileFault&) = delete;

private:
    struct State {
        int error = 0;
        std::string pathPart;
        eng::FileCalls real{};
    };
    static State& state() {
        static State s;
        return s;
    }
    static bool hit(const char* path) { return std::string(path).find(state().pathPart) != std::string::npos; }
    static int fail() {
        errno = state().error;
        return -1;
    }

    eng::FileCalls saved_;
};

} // namespace testing_support
