// Per-frame CPU of Level1 headless (every script and the physics, no
// rendering) while a truck drives along the road, beside the engine's own
// cost of a frame of an empty scene. Each benchmark reports the median frame
// time in microseconds as "median_us".
#include "controls/SteeringWheel.h"
#include "level/LevelHud.h"
#include "vehicles/DriveScript.h"

#include "platform/core/Runtime.h"
#include "platform/device/Device.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshHolder.h"
#include "platform/store/Store.h"
#include "state/GameKeys.h"

#include <benchmark/benchmark.h>
#include <glm/geometric.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr float kFrame = 1.f / 60.f;

std::unique_ptr<eng::Runtime> makeRuntime() {
    eng::RuntimeConfig config;
    config.echoLog = false;
    auto rt = std::make_unique<eng::Runtime>(config);
    rt->service<eng::Store>();
    rt->service<eng::Input>().setProfile(eng::InputProfile::Touch);
    rt->service<eng::Device>().setPlatformCode(eng::platform::Android);
    return rt;
}

// Drives Level1: forward gear, race pedal held, the steering thumb following the road.
class Level1Run {
public:
    // The level and truck keys go into the store before the load. A failed load returns early with
    // ok still false, because ok is set only on the last line.
    Level1Run() : rt(makeRuntime()) {
        rt->service<eng::Store>().set(key::Level, 1);
        rt->service<eng::Store>().set(key::Truck, 1);
        if (!rt->loadNow("Level1")) return;
        hud = rt->find("Hud Camera")->getComponent<LevelHud>();
        rt->frame(kFrame);
        truck = rt->findWithTag("Truck");
        // If several objects carry a SteeringWheel, the last one in the object list is kept.
        for (auto& o : rt->objects())
            if (auto* r = o->getComponent<SteeringWheel>()) wheel = r;
        // Keeps x and z of each road point and drops the height, so steering works in the ground
        // plane.
        for (auto& p : rt->find("Road")->getComponent<eng::MeshHolder>()->recipe["points"])
            line.push_back({p[0].get<float>(), p[2].get<float>()});
        tap(hud->gearButton);
        // Pointers 2 and 1 go down here and are not lifted again: 2 holds the pedal, 1 is the
        // thumb that steer() moves. tap() uses 3 so that it does not disturb them.
        input().feedPointerDown(2, screenPoint(hud->raceButton));
        input().feedPointerDown(1, thumb());
        rt->frame(kFrame);
        ok = truck && wheel && !line.empty();
    }

    // Ask this before each frame(), which does not check it: steer() follows raw pointers taken
    // when the level was loaded.
    bool driving() const { return rt->sceneName() == "Level1"; }

    void frame() {
        steer();
        rt->frame(kFrame);
    }

    std::unique_ptr<eng::Runtime> rt;
    bool ok = false;

private:
    eng::Input& input() { return rt->service<eng::Input>(); }
    glm::vec2 screenPoint(const eng::ObjectRef& o) const {
        glm::vec3 s = hud->HudCamera->worldToScreenPoint(o->transform().position());
        return {s.x, s.y};
    }
    // A frame runs after the press and another after the release, so the two reach the game in
    // separate frames.
    void tap(const eng::ObjectRef& o) {
        input().feedPointerDown(3, screenPoint(o));
        rt->frame(kFrame);
        input().feedPointerUp(3, screenPoint(o));
        rt->frame(kFrame);
    }
    glm::vec2 thumb() const {
        float a = glm::radians(angle);
        return wheel->centre() + glm::vec2(std::cos(a), std::sin(a)) * 90.f;
    }
    void steer() {
        glm::vec3 p3 = truck->transform().position();
        glm::vec2 p(p3.x, p3.z);
        size_t best = index;
        float bestD = 1e30f;
        // Looks for the nearest road point among the next 40 only and never behind index, so
        // progress cannot jump back or across to a distant stretch that passes close by.
        for (size_t i = index; i < line.size() && i < index + 40; ++i)
            if (float d = glm::distance(line[i], p); d < bestD) bestD = d, best = i;
        index = best;
        glm::vec2 target = line[std::min(line.size() - 1, index + 4)];
        glm::vec3 f = truck->transform().forward();
        glm::vec2 fwd = glm::normalize(glm::vec2(f.x, f.z)), to = glm::normalize(target - p);
        // Signed heading error in degrees, positive when the truck faces +z and the target lies
        // towards +x. An error of 5 gives 5 * 1.6 * 10 = 80 of wheel turn; from 15 upwards it
        // stays at 240.
        float want =
            std::clamp(glm::degrees(std::atan2(fwd.y * to.x - fwd.x * to.y, glm::dot(fwd, to))) * 1.6f, -24.f, 24.f) *
            10.f;
        // Counts the previous step as not yet in the wheel's total, so it is not asked for twice.
        // With want 80 and total 0, the first step is 18; if total still reads 0, the next is 80 -
        // 18 = 62, cut to 18.
        float step = std::clamp(want - (wheel->total + pending), -18.f, 18.f);
        pending = step;
        angle -= step;
        // Keeps angle in (-180, 180]. One correction is enough because a step is at most 18: -170
        // - 18 = -188 becomes 172.
        if (angle > 180.f) angle -= 360.f;
        if (angle <= -180.f) angle += 360.f;
        // Flips between 0.25 and -0.25, so the fed position shifts a little even when the step is
        // 0.
        jitter = -jitter;
        input().feedPointerMove(1, thumb() + glm::vec2(jitter, 0.f));
    }

    LevelHud* hud = nullptr;
    eng::SceneObject* truck = nullptr;
    SteeringWheel* wheel = nullptr;
    std::vector<glm::vec2> line;
    size_t index = 0;
    float angle = 90.f, pending = 0.f, jitter = 0.25f;
};

// Reorders the samples in place. An even count gives the upper of the two middle values: 4, 1, 3,
// 2 gives 3.
double median(std::vector<double>& v) {
    if (v.empty()) return 0.0;
    std::nth_element(v.begin(), v.begin() + long(v.size() / 2), v.end());
    return v[v.size() / 2];
}

template <class Frame> void timeFrames(benchmark::State& state, std::vector<double>& samples, Frame&& f) {
    using clock = std::chrono::steady_clock;
    auto t0 = clock::now();
    f();
    samples.push_back(std::chrono::duration<double, std::micro>(clock::now() - t0).count());
}

void BM_EmptySceneFrame(benchmark::State& state) {
    auto rt = makeRuntime();
    rt->loadFromText("empty", R"({"objects":[]})", "Empty");
    std::vector<double> samples;
    for (auto _ : state) timeFrames(state, samples, [&] { rt->frame(kFrame); });
    state.counters["median_us"] = median(samples);
}
BENCHMARK(BM_EmptySceneFrame);

void BM_Level1DrivingFrame(benchmark::State& state) {
    auto run = std::make_unique<Level1Run>();
    if (!run->ok) {
        state.SkipWithError("Level1 could not be driven");
        return;
    }
    std::vector<double> samples;
    for (auto _ : state) {
        // Rebuilds the run once the level has been left. Only timeFrames() adds samples, so the
        // reload does not enter the median either.
        if (!run->driving()) {
            state.PauseTiming();
            run = std::make_unique<Level1Run>();
            state.ResumeTiming();
        }
        timeFrames(state, samples, [&] { run->frame(); });
    }
    state.counters["median_us"] = median(samples);
}
// 6000 frames of 1/60 s are 100 seconds of simulated driving.
BENCHMARK(BM_Level1DrivingFrame)->Iterations(6000);

} // namespace

BENCHMARK_MAIN();
