#include "level/LevelLocks.h"

#include "platform/core/Transform.h"
#include "platform/store/Store.h"
#include "state/GameKeys.h"

#include <algorithm>

namespace level_locks {

int openLevels(eng::Store& store) {
    if (store.get(key::UnlockedLevel) == 0) store.set(key::UnlockedLevel, 1);
    return store.get(key::UnlockedLevel);
}

void hideLocks(const std::vector<eng::ObjectRef>& levels, int open) {
    const size_t n = std::min(levels.size(), size_t(std::max(open, 0)));
    for (size_t i = 0; i < n; ++i)
        if (levels[i])
            if (eng::Transform* lock = levels[i]->transform().child(0)) lock->object().setActive(false);
}

} // namespace level_locks
