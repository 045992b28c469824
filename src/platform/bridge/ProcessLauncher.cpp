/*
 * Spawns a child with this process's environment, then either blocks for its exit status or leaves
 * the waiting to a detached thread.
 */
#include "platform/bridge/ProcessLauncher.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <thread>

extern char** environ;

namespace eng {

namespace {

pid_t spawn(const std::vector<std::string>& argv) {
    if (argv.empty()) return -1;
    std::vector<char*> args;
    for (auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    // posix_spawnp finds the end of the arguments by this null.
    args.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return -1;
    return pid;
}

int waitFor(pid_t pid) {
    int status = 0;
    // A signal can interrupt the wait, so EINTR tries again.
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return -1;
    // A child ended by a signal has no exit code and gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

bool ProcessLauncher::start(const std::vector<std::string>& argv) {
    pid_t pid = spawn(argv);
    if (pid < 0) return false;
    // Without a wait the finished child would stay a zombie.
    std::thread([pid] { waitFor(pid); }).detach();
    return true;
}

int ProcessLauncher::run(const std::vector<std::string>& argv) {
    pid_t pid = spawn(argv);
    return pid < 0 ? -1 : waitFor(pid);
}

} // namespace eng
