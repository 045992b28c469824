#pragma once
#include <string>
#include <vector>

namespace eng {

// Starts a program directly (posix_spawnp), never through a shell, so
// arguments reach it exactly as given. argv[0] is looked up on PATH.
class ProcessLauncher {
public:
    // Starts it and lets it run; its exit is collected in the background.
    // False when it could not be started.
    static bool start(const std::vector<std::string>& argv);
    // Starts it and waits; its exit status, or -1 when it could not be started.
    static int run(const std::vector<std::string>& argv);
};

} // namespace eng
