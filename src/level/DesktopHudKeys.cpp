#include "level/DesktopHudKeys.h"

#include "level/LevelHud.h"

#include "platform/core/TypeBuilder.h"
#include "platform/input/Input.h"

void DesktopHudKeys::describe(eng::TypeBuilder<DesktopHudKeys>& t) {
    t.field("hudScript", &DesktopHudKeys::hudScript);
}
ENG_REGISTER_COMPONENT(DesktopHudKeys, "DesktopHudKeys");

void DesktopHudKeys::update() {
    const eng::Input& in = input();
    LevelHud* hud = hudScript.get();
    if (!hud || in.profile() != eng::InputProfile::DesktopHost) return;
    bool paused = hud->pauseMenu && hud->pauseMenu->activeSelf();
    if (in.keyDown(eng::keys::P)) {
        if (paused) hud->resumeFunction();
        else hud->pauseFunction();
        return;
    }
    if (paused) return;
    if (in.keyDown(eng::keys::C)) hud->cycleCamera();
    if (in.keyDown(eng::keys::V)) hud->switchOutsideCameraFunction();
}
