/*
 * Shows a button as pressed or released by swapping its sprite. On a press, update casts a ray
 * through the pointer and compares the object hit with this one, so a button covered by another
 * collider does not react. Any release restores the normal sprite without a hit test.
 */
#include "ui/BtnScript.h"

#include "platform/audio/Audio.h"
#include "platform/core/TypeBuilder.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"

void BtnScript::describe(eng::TypeBuilder<BtnScript>& t) {
    t.field("normalBtnSprite", &BtnScript::normalBtnSprite)
        .field("pressBtnSprite", &BtnScript::pressBtnSprite)
        .field("clickClip", &BtnScript::clickClip);
}
ENG_REGISTER_COMPONENT(BtnScript, "BtnScript");

namespace {
constexpr float kClickVolume = 0.6f;
}

// Virtual, so a derived button can be tested against another camera.
const eng::Camera* BtnScript::buttonCamera() const {
    return eng::Camera::main(runtime());
}

void BtnScript::setSprite(const std::string& path) {
    if (auto* sprite = object().getComponent<eng::SpriteRenderer>()) sprite->setSprite(path);
}

void BtnScript::update() {
    const eng::Input& in = input();
    // The hit only matters in the frame of a press, so only then is a ray cast.
    if (in.mouseButtonDown(0) && spriteButtonHit(buttonCamera(), in.mousePosition(), myRay, hit) && hit.is(&object())) {
        setSprite(pressBtnSprite);
        if (!clickClip.empty()) service<eng::Audio>().play(clickClip, kClickVolume, false);
    }
    if (in.mouseButtonUp(0)) setSprite(normalBtnSprite);
}
