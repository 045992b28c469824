// Rendering budgets on a level-sized scene (500 meshes, 40 sprites, world and
// screen text, sun shadows) at 1280 x 720, offscreen:
//   frames per second            goal >= 120
//   renderer's own CPU per frame goal < 1 ms
//   start-up to first frame      goal < 0.3 s
//   peak memory of a level       goal < 150 MiB
// all_threads_cpu_ms is the CPU time of every thread per frame, the rasteriser's
// included; frames per second follow it only on an otherwise idle machine.
// Run: SDL_VIDEODRIVER=offscreen build/bench/RenderBench --benchmark_repetitions=5
//      --benchmark_report_aggregates_only=true   (the medians are the figures)
#include "platform/core/Behaviour.h"
#include "platform/core/Runtime.h"
#include "platform/core/TypeBuilder.h"
#include "platform/device/Device.h"
#include "platform/render/Image.h"
#include "platform/render/Renderer.h"
#include "platform/render/ScreenDraw.h"
#include "platform/render/Window.h"

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <epoxy/gl.h>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>

namespace {

using nlohmann::json;

// Writes three striped pictures to a fixed folder under the system's temporary one and returns the
// parent of benchArt, so that names such as "benchArt/Road" resolve against it. Each call
// overwrites the same files.
std::string assetDir() {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / "trundlo_render_bench";
    fs::create_directories(dir / "benchArt");
    // Three small pictures for the signs and the road.
    const char* names[] = {"Sign", "Arrow", "Road"};
    for (int k = 0; k < 3; ++k) {
        eng::Image img;
        img.width = img.height = 128;
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 128; ++x) {
                // The factor k + 1 tilts the bands differently in each picture. With k = 1, pixel
                // (10, 4) gives (10 + 8) / 16 = 1, which is odd, so it gets (40, 90, 120).
                bool stripe = ((x + y * (k + 1)) / 16) % 2 == 0;
                uint8_t px[4] = {uint8_t(stripe ? 240 : 40 * k), uint8_t(stripe ? 200 : 90), uint8_t(60 + 60 * k), 255};
                img.rgba.insert(img.rgba.end(), px, px + 4);
            }
        img.savePng((dir / "benchArt" / (std::string(names[k]) + ".png")).string());
    }
    return dir.string();
}

// The renderer must stay second in the components array: levelScene reaches it by index 1 to give
// the road its texture.
json meshObject(const std::string& name, glm::vec3 pos, float yaw, json recipe, glm::vec4 color) {
    return {{"name", name},
            {"position", {pos.x, pos.y, pos.z}},
            {"rotation", {0, yaw, 0}},
            {"components",
             {{{"type", "MeshHolder"}, {"mesh", recipe}},
              {{"type", "MeshRenderer"}, {"material", {{"color", {color.r, color.g, color.b, color.a}}}}}}}};
}

// The fixed seed gives the same layout on each call, so runs of one build measure the same scene.
// Adding or removing a random draw shifts what is placed after it.
std::string levelScene() {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(0.f, 1.f);
    json objects = json::array();
    objects.push_back(
        {{"name", "Main Camera"},
         {"tag", "MainCamera"},
         {"position", {0, 6, -25}},
         {"rotation", {12, 0, 0}},
         {"components", {{{"type", "Camera"}, {"fieldOfView", 60}, {"far", 400}, {"cullingMask", {"Default"}}}}}});
    // Placed about 1,000 units from the level and limited to the Hud layer. It clears depth alone,
    // so its sprites land on top of the main camera's picture instead of replacing it.
    objects.push_back({{"name", "Hud Camera"},
                       {"position", {1000, 1000, 0}},
                       {"components",
                        {{{"type", "Camera"},
                          {"orthographic", true},
                          {"depth", 1},
                          {"clearFlags", "depth"},
                          {"cullingMask", {"Hud"}}}}}});
    objects.push_back({{"name", "Sun"}, {"rotation", {50, -40, 0}}, {"components", {{{"type", "Light"}}}}});
    objects.push_back(
        meshObject("Ground", {0, 0, 60}, 0, {{"shape", "plane"}, {"size", {400, 400}}}, {0.5f, 0.7f, 0.4f, 1.f}));
    // Starts at one for the ground. The 250 buildings, 200 tree parts, 40 wheels, 8 ramps and the
    // road bring it to 500, so a new block of meshes must add its own share.
    int meshes = 1;
    // Odd i goes to positive x and even i to negative, 9 to 49 units out. The integer division
    // pairs neighbours: 6 and 7 both start from z = -10 + 3 * 1.6 = -5.2, before up to 3 units of
    // scatter.
    auto grid = [&](int i) {
        float side = (i % 2 ? 1.f : -1.f) * (9.f + 40.f * u(rng));
        return glm::vec3(side, 0.f, -10.f + float(i / 2) * 1.6f + 3.f * u(rng));
    };
    for (int i = 0; i < 250; ++i, ++meshes) { // buildings of ten sizes
        int kind = i % 10;
        // Kind 7 is 6 wide, 14.5 high and 8 deep. The heights all differ, so each of the ten sizes
        // is shared by 25 buildings.
        glm::vec3 size(4.f + float(kind % 3) * 2.f, 4.f + float(kind) * 1.5f, 5.f + float(kind % 4));
        glm::vec3 p = grid(i);
        p.y = size.y * 0.5f;
        objects.push_back(meshObject("Building" + std::to_string(i), p, 90.f * float(i % 4),
                                     {{"shape", "box"}, {"size", {size.x, size.y, size.z}}},
                                     {0.6f + 0.3f * u(rng), 0.6f, 0.5f + 0.3f * u(rng), 1.f}));
    }
    for (int i = 0; i < 100; ++i, meshes += 2) { // trees: trunk and crown
        // The crown's centre at 2.8 and radius of 1.2 or 1.5 take it below the trunk's top at 2,
        // so no gap shows between them.
        glm::vec3 p(-6.f + 12.f * float(i % 2) + u(rng), 0.f, -15.f + float(i) * 3.f);
        objects.push_back(meshObject("Trunk" + std::to_string(i), p + glm::vec3(0, 1, 0), 0,
                                     {{"shape", "cylinder"}, {"radius", 0.25}, {"height", 2}},
                                     {0.45f, 0.3f, 0.2f, 1.f}));
        objects.push_back(meshObject("Crown" + std::to_string(i), p + glm::vec3(0, 2.8f, 0), 0,
                                     {{"shape", "sphere"}, {"radius", i % 2 ? 1.2 : 1.5}}, {0.2f, 0.55f, 0.25f, 1.f}));
    }
    for (int i = 0; i < 40; ++i, ++meshes) // parked cars' wheels
        objects.push_back(meshObject("Wheel" + std::to_string(i), {-3.f + float(i % 2) * 6.f, 0.45f, float(i) * 4.f}, 0,
                                     {{"shape", "wheel"}, {"radius", 0.45}, {"width", 0.3}}, glm::vec4(1.f)));
    for (int i = 0; i < 8; ++i, ++meshes)
        objects.push_back(meshObject("Ramp" + std::to_string(i), {0.f, 0.5f, 20.f + float(i) * 20.f}, 0,
                                     {{"shape", "ramp"}, {"size", {3, 1, 4}}}, {0.8f, 0.5f, 0.3f, 1.f}));
    // Raised 0.02 above the ground so that the two surfaces do not flicker through each other in
    // the depth test.
    json road = meshObject("Road", {0, 0.02f, 0}, 0,
                           {{"shape", "road"}, {"width", 8}, {"points", {{0, 0, -30}, {0, 0, 80}, {20, 0, 160}}}},
                           glm::vec4(1.f));
    road["components"][1]["material"]["texture"] = "benchArt/Road";
    objects.push_back(road);
    ++meshes;
    // Fills whatever the blocks above leave short of 500, so shrinking one of them keeps the mesh
    // total.
    for (int i = 0; meshes < 500; ++i, ++meshes)
        objects.push_back(meshObject("Crate" + std::to_string(i), {-2.f + float(i % 5), 0.5f, 5.f + float(i)},
                                     15.f * float(i), {{"shape", "box"}, {"size", {1, 1, 1}}},
                                     {0.7f, 0.55f, 0.3f, 1.f}));
    for (int i = 0; i < 30; ++i) // road signs
        objects.push_back({{"name", "Sign" + std::to_string(i)},
                           {"position", {i % 2 ? 5.f : -5.f, 3.f, float(i) * 6.f}},
                           {"components",
                            {{{"type", "SpriteRenderer"},
                              {"sprite", i % 3 ? "benchArt/Sign" : "benchArt/Arrow"},
                              {"pixelsPerUnit", 64}}}}});
    // A 128-pixel picture at 100 pixels a unit is 1.28 wide and the buttons stand 1.5 apart, so
    // they do not overlap. Odd ones are almost transparent, yet still drawn.
    for (int i = 0; i < 10; ++i) // HUD sprite buttons
        objects.push_back({{"name", "Button" + std::to_string(i)},
                           {"layer", "Hud"},
                           {"position", {1000.f - 7.f + float(i) * 1.5f, 1000.f - 4.f, 5.f}},
                           {"components",
                            {{{"type", "SpriteRenderer"},
                              {"sprite", "benchArt/Arrow"},
                              {"pixelsPerUnit", 100},
                              {"color", {1, 1, 1, i % 2 ? 0.1 : 1.0}}}}}});
    for (int i = 0; i < 10; ++i)
        objects.push_back({{"name", "Label" + std::to_string(i)},
                           {"position", {i % 2 ? 5.f : -5.f, 4.5f, float(i) * 12.f}},
                           {"components",
                            {{{"type", "TextMesh"},
                              {"text", "Depot " + std::to_string(i)},
                              {"characterSize", 0.4},
                              {"fontSize", 10}}}}});
    objects.push_back({{"name", "Timer"},
                       {"components",
                        {{{"type", "UiText"},
                          {"text", "01:27"},
                          {"anchor", {0.5, 1}},
                          {"rect", {-100, -60, 200, 50}},
                          {"fontSize", 40}}}}});
    objects.push_back({{"name", "Cash"},
                       {"components",
                        {{{"type", "UiText"},
                          {"text", "12500 $  12 秒"},
                          {"anchor", {1, 1}},
                          {"rect", {-320, -60, 300, 50}},
                          {"fontSize", 28}}}}});
    objects.push_back({{"name", "Pause"},
                       {"components",
                        {{{"type", "UiButton"},
                          {"image", "benchArt/Sign"},
                          {"anchor", {0, 1}},
                          {"rect", {20, -90, 70, 70}},
                          {"text", "II"}}}}});
    return json{{"objects", objects}}.dump();
}

struct Gpu {
    std::unique_ptr<eng::Window> window;
    Gpu() {
        // The last argument, 0, keeps a driver the caller has already chosen. SDL reads the
        // variable when video starts, so this must come first.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        SDL_InitSubSystem(SDL_INIT_VIDEO);
        std::string error;
        eng::WindowOptions o;
        // Waiting for the display would cap the frame rate at its refresh rate.
        o.vsync = false;
        window = eng::Window::open(o, error);
    }
    ~Gpu() {
        // Members are destroyed after this body, so without the reset the window would close after
        // SDL's video had gone.
        window.reset();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

// Immediate drawing every frame, as the level's steering wheel does.
struct BenchWheel : eng::Behaviour {
    void onScreenDraw() override {
        // The rectangle's middle is (16 + 176, 390 + 176) = (192, 566), the point passed near the
        // end; move both together.
        eng::ScreenDraw::texture(runtime(), "benchArt/Sign", {16, 390, 352, 352}, 30.f, {192, 566}, 2.f);
    }
    static void describe(eng::TypeBuilder<BenchWheel>&) {}
};
ENG_REGISTER_COMPONENT(BenchWheel, "BenchWheel");

struct Level {
    std::unique_ptr<eng::Runtime> rt;
    // Borrowed from the runtime, which owns the renderer; not valid once rt is destroyed.
    eng::Renderer* renderer = nullptr;
    Level(eng::Window& w, const std::string& assets, const std::string& scene) {
        eng::RuntimeConfig config;
        config.assetDirs = {assets};
        config.echoLog = false;
        rt = std::make_unique<eng::Runtime>(config);
        rt->service<eng::Device>().setScreenSize(glm::vec2(w.drawableSize()));
        rt->service<eng::ScreenDraw>();
        // The swap callback holds a reference to the window, so the window must outlive this
        // Level. Both benchmarks declare Gpu first for that reason.
        renderer = &rt->addService(std::make_unique<eng::Renderer>(*rt, [&w] { w.swap(); }));
        rt->loadFromText("level.json", scene, "BenchLevel");
        rt->createObject("wheel").addComponent<BenchWheel>();
    }
    ~Level() { rt->shutdown(); }
    // The step is fixed, so what the scene has simulated depends on the number of frames and not
    // on how fast they ran.
    void frame() { rt->frame(1.f / 60.f); }
};

// VmHWM: the peak resident size; VmRSS: the current one.
double statusMiB(const char* key) {
    // Linux gives these figures in kB: "VmRSS: 153600 kB" becomes 150. The key carries its colon,
    // and atof skips the padding and stops at the unit. If no line matches, the result is 0.
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(key, 0) == 0) return std::atof(line.c_str() + std::strlen(key)) / 1024.0;
    return 0.0;
}

void BM_LevelFrame(benchmark::State& state) {
    Gpu gpu;
    if (!gpu.window) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    // What the window, GL context and software rasteriser cost before any level exists.
    double beforeLevel = statusMiB("VmRSS:");
    Level level(*gpu.window, assetDir(), levelScene());
    for (int i = 0; i < 70; ++i) level.frame(); // uploads, glyphs, and still geometry merged
    // TRUNDLO_BENCH_SHOT=file.png writes what the benchmark draws, to look at.
    if (const char* shot = std::getenv("TRUNDLO_BENCH_SHOT")) {
        // The request is served by the extra frame, before the clocks start, so saving the picture
        // is not measured.
        level.renderer->requestScreenshot(shot);
        level.frame();
    }
    double cpu = 0, own = 0;
    int draws = 0;
    // CPU of every thread of the process (the rasteriser's too): on a busy machine the
    // frame rate says more about the neighbours than about the renderer.
    timespec p0{}, p1{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &p0);
    for (auto _ : state) {
        level.frame();
        cpu += level.renderer->stats().cpuMilliseconds;
        own += level.renderer->stats().ownMilliseconds;
        draws = level.renderer->stats().drawCalls;
    }
    // Waits for drawing still queued, so that the rasteriser's work for the last frames is in the
    // second clock reading.
    glFinish();
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &p1);
    double n = double(state.iterations());
    // The nanosecond difference may be negative and still adds up: 2 s and -500,000,000 ns give
    // 2000 - 500 = 1500 ms, or 5 ms a frame over 300 frames.
    state.counters["all_threads_cpu_ms"] =
        (double(p1.tv_sec - p0.tv_sec) * 1e3 + double(p1.tv_nsec - p0.tv_nsec) / 1e6) / n;
    // A rate counter is divided by the measured time, which UseRealTime below makes wall time, so
    // this comes out as frames per second.
    state.counters["fps"] = benchmark::Counter(n, benchmark::Counter::kIsRate);
    state.counters["renderer_cpu_ms"] = cpu / n;
    state.counters["renderer_own_ms"] = own / n;
    state.counters["draw_calls"] = draws;
    // This peak belongs to the whole process and never falls, so it also covers whatever ran
    // earlier in it.
    state.counters["peak_MiB"] = statusMiB("VmHWM:");
    state.counters["context_MiB"] = beforeLevel;
    state.counters["level_MiB"] = statusMiB("VmRSS:") - beforeLevel;
}
BENCHMARK(BM_LevelFrame)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

void BM_StartupToFirstFrame(benchmark::State& state) {
    // Made outside the loop, so writing the pictures and building the scene text are not counted;
    // loading them is.
    std::string assets = assetDir(), scene = levelScene();
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        Gpu gpu;
        if (!gpu.window) {
            state.SkipWithError("no OpenGL context");
            return;
        }
        {
            Level level(*gpu.window, assets, scene);
            level.frame();
            // Without this the clock could stop while the first frame was still being drawn.
            glFinish();
            // Read before the closing braces, so tearing down the level and the window stays out
            // of the figure.
            state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        }
    }
}
// Only the time handed to SetIterationTime counts. The number of passes is fixed because each one
// opens a window and loads the whole level.
BENCHMARK(BM_StartupToFirstFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

} // namespace

BENCHMARK_MAIN();
