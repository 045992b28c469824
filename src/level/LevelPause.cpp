/*
 * Turns the back key and a loss of focus into pause and resume calls on the LevelHud of the same
 * object. It keeps no flag of its own: each decision reads whether the HUD's pause menu is active.
 */
#include "level/LevelPause.h"

#include "level/LevelHud.h"
#include "run/LevelRun.h"
#include "state/Utils.h"

#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeBuilder.h"

void LevelPause::describe(eng::TypeBuilder<LevelPause>&) {}
ENG_REGISTER_COMPONENT(LevelPause, "LevelPause");

LevelHud* LevelPause::controller() const {
    return object().getComponent<LevelHud>();
}

// The pause menu shows exactly while the level is paused.
bool LevelPause::paused(const LevelHud& hud) {
    return hud.pauseMenu && hud.pauseMenu->activeSelf();
}

bool LevelPause::pause() {
    LevelHud* hud = controller();
    // A level that has ended has nothing left to stop.
    const LevelRun* run = runtime().findService<LevelRun>();
    // A missing run, or one that has not begun, does not block the pause.
    if (!hud || paused(*hud) || (run && run->begun() && !run->running())) return false;
    hud->pauseFunction();
    return true;
}

void LevelPause::update() {
    if (!Utils::isBackKeyPressed(input())) return;
    LevelHud* hud = controller();
    if (hud && paused(*hud)) hud->resumeFunction();
    else pause();
}

void LevelPause::onFocus(bool hasFocus) {
    if (!hasFocus) pause();
}
