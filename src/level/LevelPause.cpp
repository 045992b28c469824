/*
 * Pauses and resumes through the level controller on the same object. No pause flag is kept here:
 * the state is read from the pause menu itself, so it also holds when something else opened or
 * closed the menu.
 */
#include "level/LevelPause.h"

#include "level/HudCameraScript.h"
#include "run/LevelRun.h"
#include "state/Utils.h"

#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeBuilder.h"

void LevelPause::describe(eng::TypeBuilder<LevelPause>&) {}
ENG_REGISTER_COMPONENT(LevelPause, "LevelPause");

HudCameraScript* LevelPause::controller() const {
    return object().getComponent<HudCameraScript>();
}

// The pause menu shows exactly while the level is paused.
bool LevelPause::paused(const HudCameraScript& hud) {
    return hud.pauseMenu && hud.pauseMenu->activeSelf();
}

bool LevelPause::pause() {
    HudCameraScript* hud = controller();
    // A level that has ended has nothing left to stop.
    const LevelRun* run = runtime().findService<LevelRun>();
    // A run counts as ended once it has begun and is no longer running; without a run, or before
    // it begins, pausing is allowed.
    if (!hud || paused(*hud) || (run && run->begun() && !run->running())) return false;
    hud->pauseFunction();
    return true;
}

void LevelPause::update() {
    if (!Utils::isBackKeyPressed(input())) return;
    HudCameraScript* hud = controller();
    if (hud && paused(*hud)) hud->resumeFunction();
    else pause();
}

void LevelPause::onFocus(bool hasFocus) {
    // Regaining focus does nothing, so the menu stays up.
    if (!hasFocus) pause();
}
