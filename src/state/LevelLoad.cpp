#include "state/LevelLoad.h"

#include "platform/core/Runtime.h"

namespace levels {

std::string sceneName(int32_t level) {
    return "Level" + std::to_string(level);
}

void requestLevel(eng::Runtime& runtime, int32_t level) {
    runtime.requestLoad(sceneName(level), kFallbackScene);
}

} // namespace levels
