// The busiest career level (the one with the most scene objects), driven by
// the keyboard bot of the tests, per frame:
//   headless (every script and the physics, nothing drawn): goal median < 0.2 ms
//   rendered at 1280 x 720 offscreen: goal >= 100 frames per second, peak memory < 150 MiB
// Each benchmark reports "median_us" (headless) or "fps" and "peak_MiB".
// Run the rendered one alone, so that its peak memory is its own:
//   SDL_VIDEODRIVER=offscreen build/bench/CareerBench --benchmark_filter=Rendered
#include "support/LevelBot.h"

#include "platform/render/Renderer.h"
#include "platform/render/ScreenDraw.h"
#include "platform/render/Window.h"

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace {

using levelbot::Driver;
using levelbot::Profile;

constexpr int kLevels[] = {0, 1, 2, 3, 4, 5, 6, 8, 9};

// Counted in the expanded scenes, so that no level but the one measured is
// ever loaded and the peak memory is that level's.
size_t objectsIn(const nlohmann::json& objects) {
    size_t n = 0;
    for (const auto& o : objects) n += 1 + objectsIn(o.value("children", nlohmann::json::array()));
    return n;
}

int busiestLevel() {
    static int busiest = [] {
        int best = 1;
        size_t most = 0;
        for (int level : kLevels) {
            std::ifstream in(std::string(TRUNDLO_GENERATED_DIR) + "/scenes/Level" + std::to_string(level) + ".json");
            size_t n = objectsIn(nlohmann::json::parse(in, nullptr, false).value("objects", nlohmann::json::array()));
            if (n > most) most = n, best = level;
        }
        return best;
    }();
    return busiest;
}

// The bot's own steering and pedal work, once a frame, then the frame.
struct Drive {
    std::unique_ptr<Driver> d;
    std::unique_ptr<levelbot::LevelBot> bot;
    explicit Drive(const std::function<void(Driver&)>& setUp = {}) { restart(setUp); }
    void restart(const std::function<void(Driver&)>& setUp) {
        d = std::make_unique<Driver>(1, 1, busiestLevel(), Profile::Keyboard);
        if (setUp) setUp(*d);
        bot = std::make_unique<levelbot::LevelBot>(*d);
        bot->begin();
    }
    bool ok() const { return d->loaded && d->drive; }
};

double median(std::vector<double>& v) {
    if (v.empty()) return 0.0;
    std::nth_element(v.begin(), v.begin() + long(v.size() / 2), v.end());
    return v[v.size() / 2];
}

void BM_BusiestLevelHeadless(benchmark::State& state) {
    Drive run;
    if (!run.ok()) return state.SkipWithError("the level could not be driven");
    std::vector<double> samples;
    // The game's frame alone, not the bot's look at the road before it.
    std::chrono::steady_clock::time_point t0;
    auto clockIn = [&] { run.d->beforeFrame = [&] { t0 = std::chrono::steady_clock::now(); }; };
    clockIn();
    for (auto _ : state) {
        if (!run.d->inLevel()) {
            state.PauseTiming();
            run.restart({});
            clockIn();
            state.ResumeTiming();
        }
        run.bot->step();
        samples.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    }
    state.counters["median_us"] = median(samples);
    state.counters["level"] = busiestLevel();
}
BENCHMARK(BM_BusiestLevelHeadless)->Iterations(6000);

double statusMiB(const char* key) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(key, 0) == 0) return std::atof(line.c_str() + std::strlen(key)) / 1024.0;
    return 0.0;
}

void BM_BusiestLevelRendered(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    SDL_InitSubSystem(SDL_INIT_VIDEO);
    std::string error;
    eng::WindowOptions o;
    o.vsync = false;
    std::unique_ptr<eng::Window> window = eng::Window::open(o, error);
    if (!window) return state.SkipWithError("no OpenGL context");
    {
        const int level = busiestLevel();
        auto draw = [&](Driver& d) {
            d.rt->service<eng::Device>().setScreenSize(glm::vec2(window->drawableSize()));
            d.rt->service<eng::ScreenDraw>();
            d.rt->addService(std::make_unique<eng::Renderer>(*d.rt, [&] { window->swap(); }));
        };
        Drive run(draw);
        if (!run.ok()) return state.SkipWithError("the level could not be driven");
        for (int i = 0; i < 70; ++i) run.bot->step(); // uploads, glyphs, and still geometry merged
        long long frames = 0;
        for (auto _ : state) {
            if (!run.d->inLevel()) run.restart(draw);
            run.bot->step();
            ++frames;
        }
        state.counters["fps"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
        state.counters["peak_MiB"] = statusMiB("VmHWM:");
        state.counters["level"] = level;
        run.d->rt->shutdown();
    }
    window.reset();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
BENCHMARK(BM_BusiestLevelRendered)->Unit(benchmark::kMillisecond)->MinTime(5.0)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
