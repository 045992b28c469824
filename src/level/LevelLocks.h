#pragma once
#include "platform/core/SceneObject.h"

#include <glm/vec4.hpp>
#include <vector>

namespace eng {
class Store;
}

// What the two level selections share about open levels.
namespace level_locks {

// "UnlockedLevel", made 1 on a first run (when it reads 0).
int openLevels(eng::Store& store);

// Hides the lock icon (first child) of the first `open` levels, or of all
// when there are fewer.
void hideLocks(const std::vector<eng::ObjectRef>& levels, int open);

// Greys the number buttons of the levels past the first `open`, so the row
// shows which levels are locked.
inline constexpr glm::vec4 kLockedTint{0.45f, 0.45f, 0.5f, 0.8f};
void dimLockedButtons(const std::vector<eng::ObjectRef>& buttons, int open);

} // namespace level_locks
