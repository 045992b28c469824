#pragma once
#include <array>
#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace testing_support {

struct GameRun {
    int exitCode; // -1 when the game did not exit by itself (a crash, a signal)
    std::string output;
};

// Runs the game program with these arguments (shell-quoted by the caller)
// and collects what it wrote to standard output and error.
inline GameRun runGame(const std::string& args) {
    std::string cmd = std::string("'") + TRUNDLO_BINARY + "' " + args + " 2>&1";
    GameRun r{-1, {}};
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.output.append(buf.data(), n);
    int status = pclose(p);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

} // namespace testing_support
