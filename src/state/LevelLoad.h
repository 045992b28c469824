#pragma once
#include <cstdint>
#include <string>

namespace eng {
class Runtime;
}

// Starting a level by number. A number from an old or damaged save may have
// no scene; such a load goes to the main menu instead of hanging on the
// loading cover.
namespace levels {

inline constexpr const char* kFallbackScene = "Main Menu";

std::string sceneName(int32_t level);
void requestLevel(eng::Runtime& runtime, int32_t level);
// Whether this build has the scene of a level.
bool exists(const eng::Runtime& runtime, int32_t level);
// The career's last level: the highest of the levels from 1 on that all have
// a scene; 0 when there is none.
int32_t lastLevel(const eng::Runtime& runtime);

} // namespace levels
