#pragma once
#include "platform/core/SceneObject.h"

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

} // namespace level_locks
