// The level HUD's share of a frame: the HUD prefab alone (controller, pedals,
// wheel, buttons, anchors) with no finger down, and with a finger holding the
// race pedal and another turning the wheel, against an empty scene.
#include "controls/SteeringWheel.h"
#include "level/LevelHud.h"
#include "run/LevelRun.h"

#include "platform/core/Runtime.h"
#include "platform/device/Device.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/store/Store.h"
#include "state/GameKeys.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

std::unique_ptr<eng::Runtime> hudRuntime(const char* scene) {
    eng::RuntimeConfig c;
    c.echoLog = false;
    c.assetDirs = {TRUNDLO_ASSET_DIR, TRUNDLO_GENERATED_DIR};
    auto rt = std::make_unique<eng::Runtime>(c);
    rt->service<eng::Input>().setProfile(eng::InputProfile::Touch);
    rt->service<eng::Device>().setPlatformCode(eng::platform::Android);
    rt->service<eng::Store>().set(key::Level, 1);
    rt->loadFromText("bench", scene, "Bench");
    rt->frame(1.f / 60.f);
    return rt;
}

void BM_EmptySceneFrame(benchmark::State& state) {
    auto rt = hudRuntime(R"({"objects":[]})");
    for (auto _ : state) rt->frame(1.f / 60.f);
}
BENCHMARK(BM_EmptySceneFrame);

void BM_HudFrame(benchmark::State& state) {
    const bool fingers = state.range(0) != 0;
    auto rt = hudRuntime(R"({"objects":[{"prefab":"Hud","name":"Hud"}]})");
    eng::Input& in = rt->service<eng::Input>();
    auto* cam = rt->find("Hud/Hud Camera")->getComponent<eng::Camera>();
    auto* wheel = rt->find("Hud/Controls/Driving/Steering Wheel")->getComponent<SteeringWheel>();
    glm::vec3 pedal = cam->worldToScreenPoint(rt->find("Hud/Controls/Driving/Race Pedal")->transform().position());
    if (fingers) {
        in.feedPointerDown(1, {pedal.x, pedal.y});
        in.feedPointerDown(2, wheel->centre() + glm::vec2(0.f, 100.f));
        rt->frame(1.f / 60.f);
    }
    float a = 0.f;
    // The level must not time out and leave the scene.
    rt->service<LevelRun>().begin({.timeLimit = 1e9f}, true);
    for (auto _ : state) {
        if (fingers) {
            a += 0.05f;
            in.feedPointerMove(2, wheel->centre() + 100.f * glm::vec2(std::sin(a), std::cos(a)));
        }
        rt->frame(1.f / 60.f);
    }
}
BENCHMARK(BM_HudFrame)->Arg(0)->Arg(1);

} // namespace

BENCHMARK_MAIN();
