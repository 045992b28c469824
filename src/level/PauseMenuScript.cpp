#include "level/PauseMenuScript.h"
#include "state/LevelLoad.h"

#include "level/HudCameraScript.h"
#include "monetisation/AdsMgr.h"
#include "state/SoundSetting.h"

#include "platform/core/Runtime.h"
#include "platform/core/TypeBuilder.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/store/Store.h"
#include "state/GameKeys.h"

void PauseMenuScript::describe(eng::TypeBuilder<PauseMenuScript>& t) {
    t.field("HudCamera", &PauseMenuScript::HudCamera)
        .field("mainMenuButton", &PauseMenuScript::mainMenuButton)
        .field("restartButton", &PauseMenuScript::restartButton)
        .field("resumeButton", &PauseMenuScript::resumeButton)
        .field("soundButton", &PauseMenuScript::soundButton);
}
ENG_REGISTER_COMPONENT(PauseMenuScript, "PauseMenuScript");

void PauseMenuScript::start() {
    hudScript.reset(HudCamera ? HudCamera->object().getComponent<HudCameraScript>() : nullptr);
    showSoundSetting();
}

void PauseMenuScript::showSoundSetting() {
    if (!soundButton) return;
    if (auto* sprite = soundButton->getComponent<eng::SpriteRenderer>())
        sprite->setSprite(SoundSetting::on(store()) ? "2D/Icons/SoundOn" : "2D/Icons/SoundOff");
}

void PauseMenuScript::update() {
    const eng::Input& in = input();
    // The menu acts on press, unlike the HUD buttons, and answers to any
    // finger: the others may still rest on the wheel and the pedals. The
    // mouse is a finger too, unless a touch screen took over.
    for (const eng::Touch& t : in.touches())
        if (t.phase == eng::TouchPhase::Began) press(t.position);
    if (in.touchCount() == 0 && in.mouseButtonDown(0)) press(in.mousePosition());
}

void PauseMenuScript::press(glm::vec2 at) {
    if (!spriteButtonHit(HudCamera.get(), at, myRay, hit)) return;
    log().info(hit.object->name());
    menuHandler(hit);
}

void PauseMenuScript::menuHandler(const ButtonHit& h) {
    AdsMgr* ads = AdsMgr::ins.get();
    if (ads) ads->ClosePatchAd(AdsMgr::m_PatchAdParam1);
    eng::Runtime& rt = runtime();
    if (h.is(mainMenuButton)) {
        if (ads) ads->RequestNativeInterstitialAd2();
        rt.requestLoad("Main Menu");
        rt.time().timeScale = 1.f;
    }
    if (h.is(restartButton)) {
        if (ads) ads->RequestNativeInterstitialAd2();
        rt.time().timeScale = 1.f;
        // A level number from an old or damaged save may have no scene.
        levels::requestLevel(rt, store().get(key::Level));
    }
    if (h.is(soundButton)) {
        SoundSetting::toggle(rt);
        showSoundSetting();
    }
    if (h.is(resumeButton)) {
        if (hudScript) hudScript->resumeFunction();
        rt.time().timeScale = 1.f;
    }
}
