// The game state store is read and written by key every frame.
#include "platform/store/Store.h"
#include "state/GameKeys.h"

#include <benchmark/benchmark.h>

namespace {

// A store holding every game key, as in a running game.
eng::Store filled() {
    // Each benchmark calls this before its loop, so filling is not timed and the writes of one
    // benchmark do not show up in another.
    eng::Store s;
    for (key::Int k :
         {key::Level,      key::UnlockedLevel, key::TotalEarning, key::Earning,     key::TimeInt,   key::star,
          key::RateUs,     key::Truck,         key::Truck1,       key::Truck2,      key::Truck3,    key::Truck4,
          key::Vehicle,    key::cam,           key::selection,    key::selectionOn, key::hornStart, key::shake,
          key::pausetouch, key::stop,          key::upBtn,        key::grab,        key::Drop,      key::GreenSign,
          key::attached,   key::ButtonEnabled, key::freeCash,     key::FreeCashAdds})
        s.set(k, 1);
    for (key::Float k : {key::Rotatespeed, key::left, key::right}) s.set(k, 1.f);
    s.set(key::GameOver, "LevelComplete");
    return s;
}

void BM_StoreReadInt(benchmark::State& state) {
    eng::Store s = filled();
    // DoNotOptimize makes the result count as used; without it the compiler could drop a read
    // whose value goes nowhere.
    for (auto _ : state) benchmark::DoNotOptimize(s.get(key::selection));
}
BENCHMARK(BM_StoreReadInt);

void BM_StoreReadFloat(benchmark::State& state) {
    eng::Store s = filled();
    for (auto _ : state) benchmark::DoNotOptimize(s.get(key::Rotatespeed));
}
BENCHMARK(BM_StoreReadFloat);

void BM_StoreReadText(benchmark::State& state) {
    eng::Store s = filled();
    for (auto _ : state) benchmark::DoNotOptimize(s.get(key::GameOver));
}
BENCHMARK(BM_StoreReadText);

void BM_StoreWriteInt(benchmark::State& state) {
    eng::Store s = filled();
    int32_t v = 0;
    // The value changes from one write to the next, so the loop is not storing the same number
    // over and over. The first write stores 1, which filled() had already put there; then come 2,
    // 3 and so on.
    for (auto _ : state) s.set(key::cam, ++v);
    benchmark::DoNotOptimize(s.get(key::cam));
}
BENCHMARK(BM_StoreWriteInt);

void BM_StoreWriteFloat(benchmark::State& state) {
    eng::Store s = filled();
    float v = 0.f;
    // Starts from 0, not from the 1 that filled() stored, so the first writes are 0.5, 1 and 1.5.
    for (auto _ : state) s.set(key::Rotatespeed, v += 0.5f);
    // Reading the key back after the loop gives the writes a visible use.
    benchmark::DoNotOptimize(s.get(key::Rotatespeed));
}
BENCHMARK(BM_StoreWriteFloat);

} // namespace

BENCHMARK_MAIN();
