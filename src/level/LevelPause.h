#pragma once
#include "platform/core/Behaviour.h"

namespace eng {
template <class T> class TypeBuilder;
} // namespace eng
class LevelHud;

// What stops a level besides its pause button: the back key (Escape, a
// pad's B) pauses a running level and resumes a paused one, and the game
// pauses itself when its window or tab loses focus or is hidden, staying
// paused until the player resumes. On the object of the level controller.
class LevelPause : public eng::Behaviour {
public:
    static void describe(eng::TypeBuilder<LevelPause>& t);

    void update() override;
    void onFocus(bool hasFocus) override;

private:
    LevelHud* controller() const;
    // Pauses a level that runs; false when there is nothing to pause.
    bool pause();
    static bool paused(const LevelHud& hud);
};
