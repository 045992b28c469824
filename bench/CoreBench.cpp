// Engine overhead: a frame of many behaviours that do nothing, and loading a
// big scene file.
#include "platform/core/Behaviour.h"
#include "platform/core/Runtime.h"
#include "platform/core/TypeBuilder.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

namespace {

// Measures two engine costs with a component whose update does nothing. One benchmark builds its
// scene as text in memory, runs a first frame and then times further frames; the other writes a
// scene file to the temporary directory and times loading it by name, over and over. Both depend
// on the component being registered under the type string that their JSON uses.
class BenchIdle : public eng::Behaviour {
public:
    float speed = 0.f;
    std::string label;
    eng::ObjectRef target;
    void update() override {}
    static void describe(eng::TypeBuilder<BenchIdle>& t) {
        t.field("speed", &BenchIdle::speed).field("label", &BenchIdle::label).field("target", &BenchIdle::target);
    }
};
ENG_REGISTER_COMPONENT(BenchIdle, "BenchIdle");

eng::RuntimeConfig quiet(std::vector<std::string> dirs = {}) {
    eng::RuntimeConfig c;
    c.echoLog = false;
    c.assetDirs = std::move(dirs);
    return c;
}

// count objects: pairs of a parent and a child, every one with a component.
std::string sceneText(int count) {
    nlohmann::json objects = nlohmann::json::array();
    // Each turn adds two objects, so 2000 gives 1000 pairs and an odd count loses its last object;
    // the child's target is its own parent's name.
    for (int i = 0; i < count / 2; ++i) {
        std::string name = "o" + std::to_string(i);
        objects.push_back({{"name", name},
                           {"tag", "Untagged"},
                           {"position", {i, 0.5, -i}},
                           {"rotation", {0, i % 360, 0}},
                           {"scale", {1, 1, 1}},
                           {"components", {{{"type", "BenchIdle"}, {"speed", i * 0.5}, {"label", name}}}},
                           {"children",
                            {{{"name", "c"},
                              {"position", {0, 1, 0}},
                              {"components", {{{"type", "BenchIdle"}, {"target", name}}}}}}}});
    }
    return nlohmann::json{{"objects", objects}}.dump();
}

void BM_FrameWithIdleBehaviours(benchmark::State& state) {
    const int n = int(state.range(0));
    eng::Runtime rt(quiet());
    std::string text = R"({"objects":[)";
    for (int i = 0; i < n; ++i)
        text += std::string(i ? "," : "") + R"({"name":"b","components":[{"type":"BenchIdle"}]})";
    text += "]}";
    rt.loadFromText("bench", text, "Bench");
    rt.frame(1.f / 60.f); // starts them
    for (auto _ : state) rt.frame(1.f / 60.f);
    // The rate is behaviours updated per second, and the inversion makes it seconds per behaviour:
    // a 600 us frame of 10000 behaviours gives 6e-8, printed as 60n.
    state.counters["ns_per_behaviour"] =
        benchmark::Counter(double(state.iterations()) * n, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameWithIdleBehaviours)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_LoadSceneFile(benchmark::State& state) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / "trundlo-bench-scenes";
    fs::create_directories(dir / "scenes");
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // first load.
    std::ofstream(dir / "scenes" / "Big.json") << sceneText(int(state.range(0)));
    eng::Runtime rt(quiet({dir.string()}));
    for (auto _ : state)
        if (!rt.loadNow("Big")) state.SkipWithError(rt.lastError().c_str());
    fs::remove_all(dir);
}
BENCHMARK(BM_LoadSceneFile)->Arg(2000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
