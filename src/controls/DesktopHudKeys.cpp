/*
 * Maps desktop keys to the HUD's own functions: P toggles pause, C or a click on the camera button
 * calls CameraFun(), and V switches the outside camera.
 */
#include "controls/DesktopHudKeys.h"

#include "level/HudCameraScript.h"

#include "platform/core/TypeBuilder.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"

void DesktopHudKeys::describe(eng::TypeBuilder<DesktopHudKeys>& t) {
    t.field("hudScript", &DesktopHudKeys::hudScript).field("cameraButton", &DesktopHudKeys::cameraButton);
}
ENG_REGISTER_COMPONENT(DesktopHudKeys, "DesktopHudKeys");

void DesktopHudKeys::update() {
    const eng::Input& in = input();
    HudCameraScript* hud = hudScript.get();
    if (!hud || in.profile() != eng::InputProfile::DesktopHost) return;
    bool paused = hud->pauseMenu && hud->pauseMenu->activeSelf();
    if (in.keyDown(eng::keys::P)) {
        // Returning after the toggle keeps a C, V or click in the same frame from acting as well.
        if (paused) hud->resumeFunction();
        else hud->pauseFunction();
        return;
    }
    if (paused) return;
    // The ray is cast only on a press; a click and C together still make one call.
    bool clicked = in.mouseButtonDown(0) && spriteButtonHit(hud->HudCamera.get(), in.mousePosition(), ray_, hit_) &&
                   hit_.is(cameraButton);
    if (clicked || in.keyDown(eng::keys::C)) hud->CameraFun();
    if (in.keyDown(eng::keys::V)) hud->switchOutsideCameraFunction();
}
