#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/SceneObject.h"

#include <string>
#include <vector>

namespace eng {
template <class T> class TypeBuilder;
}

// Marks the level pictures whose level scene this build does not have yet:
// the picture is dimmed and carries the `badge` sprite, so a player sees the
// level is still to come (starting it falls back to the menu).
class LevelAvailability : public eng::Behaviour {
public:
    std::vector<eng::ObjectRef> levels; // level 1 first
    std::string badge = "2D/LevelSelection/Soon";

    void start() override;

    static void describe(eng::TypeBuilder<LevelAvailability>& t);

    // Whether the scene of career level n can be loaded.
    bool available(int n) const;
};
