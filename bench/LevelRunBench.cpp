// The shipped levels as a player meets them: each level the build generated is
// started straight from the command line and driven by bench/drives/Drive.json
// (the accelerator held, a turn into the first bend), at a fixed frame time,
// in a fresh process per measurement; the medians of several runs are printed
// as "name: median VALUE UNIT (goal ...)" lines. Measured:
//   1280 x 720 on every core:    fps goal >= 200
//   1280 x 720 on two cores:     fps goal >= 100 (the affinity taskset -c 0,1 sets)
//   2400 x 1080 on every core:   fps goal >= 120
//   peak resident memory:        goal <= 150 MiB at either size
//   process start to first frame goal <= 300 ms (warm caches)
//   headless CPU per frame:      goal <= 50 us
//   frames without motion:       goal 0 (the first camera's view the same as the frame before's)
//   fragments shaded per pixel:  goal <= 1.2 in the 3D view (where the GL context counts them)
//   a frame in trivial passes:   its time over one full-screen pass of a trivial shader, same run
// The frame rates count every thread's neighbours too: note the machine's load.
// Run: SDL_VIDEODRIVER=offscreen build/bench/LevelRunBench [--runs N] [--frames N] [--level NAME]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sched.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Report = std::map<std::string, double>;

struct Setup {
    std::string name;
    std::string size; // empty: headless
    bool twoCores = false;
};

Report readReport(const fs::path& file) {
    Report r;
    std::ifstream in(file);
    std::string key;
    double value = 0.0;
    while (in >> key >> value) r[key] = value;
    return r;
}

// One run of the game in its own process; an empty report when it failed.
Report runOnce(const std::string& level, const Setup& s, int frames, const fs::path& dir) {
    fs::path report = dir / "report.txt";
    fs::remove(report);
    std::vector<std::string> args = {TRUNDLO_BINARY,          "--scene",        level,          "--frames",
                                     std::to_string(frames),  "--script",       TRUNDLO_DRIVE,  "--data-dir",
                                     (dir / "data").string(), "--bench-report", report.string()};
    if (s.size.empty()) args.push_back("--headless");
    else args.insert(args.end(), {"--size", s.size});
    std::fflush(stdout); // the child must not print what the parent has yet to
    pid_t pid = fork();
    if (pid == 0) {
        if (s.twoCores) {
            cpu_set_t set;
            CPU_ZERO(&set);
            CPU_SET(0, &set);
            CPU_SET(1, &set);
            sched_setaffinity(0, sizeof set, &set);
        }
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (!std::freopen("/dev/null", "w", stdout) || !std::freopen("/dev/null", "w", stderr)) _exit(126);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
    return readReport(report);
}

double median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

void line(const std::string& name, double value, const char* unit, const char* goal) {
    std::printf("%s: median %.1f %s (goal %s)\n", name.c_str(), value, unit, goal);
}

// Prints one setup's medians; false when no run gave figures.
bool measure(const std::string& level, const Setup& s, int runs, int frames, const fs::path& dir) {
    std::map<std::string, std::vector<double>> values;
    for (int i = 0; i < runs; ++i)
        for (auto& [key, value] : runOnce(level, s, frames, dir)) values[key].push_back(value);
    if (values.empty()) {
        std::printf("%s %s: no run finished\n", level.c_str(), s.name.c_str());
        return false;
    }
    const std::string name = level + " " + s.name;
    auto m = [&](const char* key) { return median(values[key]); };
    if (s.size.empty()) {
        line(name + " CPU per frame", m("cpu_ms_per_frame") * 1e3, "us", "<= 50 us");
        return true;
    }
    const bool small = s.size == "1280x720";
    line(name + " fps", m("fps"), "fps", s.twoCores ? ">= 100" : small ? ">= 200" : ">= 120");
    line(name + " CPU per frame", m("cpu_ms_per_frame"), "ms", "all threads");
    line(name + " draw calls", m("draw_calls"), "per frame", "fewer is better");
    line(name + " peak RSS", m("peak_rss_mib"), "MiB", "<= 150 MiB");
    line(name + " frames without motion", m("still_frames"), "frames", "0");
    if (values.count("fragments_per_pixel"))
        std::printf("%s fragments shaded per pixel: median %.3f (goal <= 1.2)\n", name.c_str(),
                    m("fragments_per_pixel"));
    line(name + " trivial full-screen pass", m("trivial_pass_ms"), "ms", "the yardstick, same run");
    line(name + " frame", m("frame_trivial_passes"), "trivial passes", "fewer is better");
    if (small && !s.twoCores) line(name + " start to first frame", m("first_frame_ms"), "ms", "<= 300 ms warm");
    return true;
}

} // namespace

int main(int argc, char** argv) {
    int runs = 5, frames = 600;
    std::string only;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string a = argv[i];
        if (a == "--runs") runs = std::max(1, std::atoi(argv[i + 1]));
        else if (a == "--frames") frames = std::max(200, std::atoi(argv[i + 1]));
        else if (a == "--level") only = argv[i + 1];
    }
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    std::vector<std::string> levels;
    for (auto& entry : fs::directory_iterator(fs::path(TRUNDLO_GENERATED_DIR) / "scenes"))
        if (entry.path().extension() == ".json" && (only.empty() || entry.path().stem() == only))
            levels.push_back(entry.path().stem().string());
    std::sort(levels.begin(), levels.end());
    fs::path dir = fs::temp_directory_path() / ("trundlo_level_bench_" + std::to_string(getpid()));
    fs::create_directories(dir);
    double load[3] = {0, 0, 0};
    if (getloadavg(load, 3) > 0)
        std::printf("machine load %.1f on %ld cores\n", load[0], sysconf(_SC_NPROCESSORS_ONLN));
    const Setup setups[] = {{"1280x720 all cores", "1280x720"},
                            {"1280x720 two cores", "1280x720", true},
                            {"2400x1080 all cores", "2400x1080"},
                            {"headless", ""}};
    bool ok = true;
    for (const std::string& level : levels)
        for (const Setup& s : setups) ok = measure(level, s, runs, frames, dir) && ok;
    fs::remove_all(dir);
    return ok ? 0 : 1;
}
