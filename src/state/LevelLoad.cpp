/*
 * Builds scene names from level numbers, and uses them to load a level or test whether its scene
 * file exists.
 */
#include "state/LevelLoad.h"

#include "platform/core/Runtime.h"

namespace levels {

std::string sceneName(int32_t level) {
    return "Level" + std::to_string(level);
}

void requestLevel(eng::Runtime& runtime, int32_t level) {
    runtime.requestLoad(sceneName(level), kFallbackScene);
}

bool exists(const eng::Runtime& runtime, int32_t level) {
    return !runtime.findAsset("scenes/" + sceneName(level) + ".json").empty();
}

int32_t lastLevel(const eng::Runtime& runtime) {
    // Stops at the first gap: with levels 1, 2 and 4 the answer is 2.
    int32_t last = 0;
    while (exists(runtime, last + 1)) ++last;
    return last;
}

} // namespace levels
