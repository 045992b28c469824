// The game state store is read and written by key every frame.
#include "platform/store/Store.h"
#include "state/GameKeys.h"

#include <benchmark/benchmark.h>

namespace {

// A store holding every game key, as in a running game.
eng::Store filled() {
    eng::Store s;
    const char* ints[] = {"Level",    "UnlockedLevel", "TotalEarning", "Earning",     "Time",         "star",
                          "RateUs",   "Truck",         "Truck1",       "Truck2",      "Truck3",       "Truck4",
                          "Vehicle",  "cam",           "selection",    "selectionOn", "help",         "hornStart",
                          "shake",    "timeStart",     "targetfirst",  "pausetouch",  "increasedrag", "stop",
                          "upBtn",    "grab",          "Drop",         "GreenSign",   "attached",     "ButtonEnabled",
                          "freeCash", "FreeCashAdds"};
    for (const char* k : ints) s.setInt(k, 1);
    for (const char* k : {"Rotatespeed", "leftright", "frwrdrev", "up", "left", "right", "raydis"}) s.setFloat(k, 1.f);
    s.setString("GameOver", "LevelComplete");
    return s;
}

void BM_StoreReadInt(benchmark::State& state) {
    eng::Store s = filled();
    for (auto _ : state) benchmark::DoNotOptimize(s.getInt("selection"));
}
BENCHMARK(BM_StoreReadInt);

void BM_StoreReadTypedKey(benchmark::State& state) {
    eng::Store s = filled();
    for (auto _ : state) benchmark::DoNotOptimize(s.get(key::Rotatespeed));
}
BENCHMARK(BM_StoreReadTypedKey);

void BM_StoreReadText(benchmark::State& state) {
    eng::Store s = filled();
    for (auto _ : state) benchmark::DoNotOptimize(s.getString("GameOver"));
}
BENCHMARK(BM_StoreReadText);

void BM_StoreWriteInt(benchmark::State& state) {
    eng::Store s = filled();
    int32_t v = 0;
    for (auto _ : state) s.setInt("cam", ++v);
    benchmark::DoNotOptimize(s.getInt("cam"));
}
BENCHMARK(BM_StoreWriteInt);

void BM_StoreWriteFloat(benchmark::State& state) {
    eng::Store s = filled();
    float v = 0.f;
    for (auto _ : state) s.set(key::Rotatespeed, v += 0.5f);
    benchmark::DoNotOptimize(s.getFloat("Rotatespeed"));
}
BENCHMARK(BM_StoreWriteFloat);

} // namespace

BENCHMARK_MAIN();
