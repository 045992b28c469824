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
    hud->hornKeyHeld = in.key(eng::keys::H) && !paused;
    if (in.keyDown(eng::keys::P)) {
        if (paused) hud->resumeFunction();
        else hud->pauseFunction();
        return;
    }
    if (paused) return;
    if (in.keyDown(eng::keys::C)) hud->cycleCamera();
    if (in.keyDown(eng::keys::V)) hud->switchOutsideCameraFunction();
    if (in.keyDown(eng::keys::L)) hud->lightFunction();
    showKeyGear(*hud);
}

void DesktopHudKeys::showKeyGear(LevelHud& hud) {
    // The keys drive without the gear; the button shows where they drive, and
    // the race pedal clicked with the mouse then drives the same way.
    float vertical = input().axisRaw("Vertical");
    float gear = vertical > 0.f ? 1.f : vertical < 0.f ? -1.f : hud.direction;
    if (gear != hud.direction) hud.setGear(gear);
}
