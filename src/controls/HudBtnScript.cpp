/*
 * Registers the HUD button for scenes, adding its camera to the fields BtnScript already
 * describes.
 */
#include "controls/HudBtnScript.h"

#include "platform/core/TypeBuilder.h"
#include "platform/render/Camera.h"

void HudBtnScript::describe(eng::TypeBuilder<HudBtnScript>& t) {
    t.field("hudCamera", &HudBtnScript::hudCamera).inherit<BtnScript>();
}
ENG_REGISTER_COMPONENT(HudBtnScript, "HudBtnScript");
