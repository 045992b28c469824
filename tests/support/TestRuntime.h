#pragma once
#include "platform/core/Runtime.h"

#include <memory>
#include <string>

namespace testing_support {

// A quiet runtime that finds scenes in the test fixtures first, then in the game's assets.
inline std::unique_ptr<eng::Runtime> makeTestRuntime(uint64_t seed = 1) {
    eng::RuntimeConfig config;
    config.assetDirs = {TRUNDLO_TEST_FIXTURES, TRUNDLO_ASSET_DIR, TRUNDLO_GENERATED_DIR};
    config.seed = seed;
    config.echoLog = false;
    return std::make_unique<eng::Runtime>(config);
}

// Runs n frames of 1/60 s.
inline void runFrames(eng::Runtime& rt, int n, float dt = 1.f / 60.f) {
    for (int i = 0; i < n; ++i) rt.frame(dt);
}

} // namespace testing_support
