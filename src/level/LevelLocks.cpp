/*
 * Reads how many levels are open from the store and applies that count to a selection screen,
 * hiding lock icons up to it and greying number buttons past it.
 */
#include "level/LevelLocks.h"

#include "platform/core/Transform.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/store/Store.h"
#include "state/GameKeys.h"

#include <algorithm>

namespace level_locks {

int openLevels(eng::Store& store) {
    if (store.get(key::UnlockedLevel) == 0) store.set(key::UnlockedLevel, 1);
    return store.get(key::UnlockedLevel);
}

void hideLocks(const std::vector<eng::ObjectRef>& levels, int open) {
    // A negative count becomes 0 before the cast, since as a size_t it would turn huge and hide
    // every lock. With 20 levels and a count of 25, n is 20.
    const size_t n = std::min(levels.size(), size_t(std::max(open, 0)));
    for (size_t i = 0; i < n; ++i)
        if (levels[i])
            if (eng::Transform* lock = levels[i]->transform().child(0)) lock->object().setActive(false);
}

void dimLockedButtons(const std::vector<eng::ObjectRef>& buttons, int open) {
    for (size_t i = 0; i < buttons.size(); ++i) {
        auto* sprite = buttons[i] ? buttons[i]->getComponent<eng::SpriteRenderer>() : nullptr;
        // Level i + 1 is locked beyond the open ones: its button shows greyed.
        if (sprite && int(i) >= open) sprite->setColor(kLockedTint);
    }
}

} // namespace level_locks
