#pragma once
#include "ui/BtnScript.h"

// The same pressed look for a button in front of the HUD camera.
class HudBtnScript : public BtnScript {
public:
    static void describe(eng::TypeBuilder<HudBtnScript>& t);

    eng::Ref<eng::Camera> hudCamera;

protected:
    const eng::Camera* buttonCamera() const override { return hudCamera.get(); }
};
