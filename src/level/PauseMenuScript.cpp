#include "level/PauseMenuScript.h"
#include "state/LevelLoad.h"

#include "level/LevelHud.h"
#include "monetisation/AdPlacements.h"
#include "state/SoundSetting.h"
#include "state/VibrationSetting.h"

#include "platform/core/Runtime.h"
#include "platform/core/TypeBuilder.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/store/Store.h"
#include "state/GameKeys.h"

#include <vector>

void PauseMenuScript::describe(eng::TypeBuilder<PauseMenuScript>& t) {
    t.field("HudCamera", &PauseMenuScript::HudCamera)
        .field("mainMenuButton", &PauseMenuScript::mainMenuButton)
        .field("restartButton", &PauseMenuScript::restartButton)
        .field("resumeButton", &PauseMenuScript::resumeButton)
        .field("soundButton", &PauseMenuScript::soundButton)
        .field("vibrationButton", &PauseMenuScript::vibrationButton);
}
ENG_REGISTER_COMPONENT(PauseMenuScript, "PauseMenuScript");

void PauseMenuScript::start() {
    hudScript.reset(HudCamera ? HudCamera->object().getComponent<LevelHud>() : nullptr);
    showSettings();
}

void PauseMenuScript::showSettings() {
    auto show = [](eng::ObjectRef& button, bool on, const char* onSprite, const char* offSprite) {
        if (!button) return;
        if (auto* sprite = button->getComponent<eng::SpriteRenderer>()) sprite->setSprite(on ? onSprite : offSprite);
    };
    show(soundButton, SoundSetting::on(store()), "2D/Icons/SoundOn", "2D/Icons/SoundOff");
    show(vibrationButton, VibrationSetting::on(store()), "2D/Icons/VibrationOn", "2D/Icons/VibrationOff");
}

void PauseMenuScript::update() {
    eng::Input& in = runtime().service<eng::Input>();
    // The menu acts on press, unlike the HUD buttons, and answers to any
    // finger: the others may still rest on the wheel and the pedals. The
    // mouse is a finger too, unless a touch screen took over. A press the
    // menu took is its own until let go: its release must not press a
    // button of the scene the menu may have loaded (the main menu's PLAY
    // lies under the menu button).
    std::vector<int> taken;
    for (const eng::Touch& t : in.touches())
        if (t.phase == eng::TouchPhase::Began && press(t.position)) {
            taken.push_back(t.fingerId);
            // On the desktop the mouse is a finger and, apart from it, the primary pointer.
            if (in.primaryFinger() != t.fingerId && in.mouseButtonDown(0) && in.mousePosition() == t.position)
                taken.push_back(eng::Input::kPrimary);
        }
    if (in.touchCount() == 0 && in.mouseButtonDown(0) && press(in.mousePosition()))
        taken.push_back(eng::Input::kPrimary);
    for (int id : taken) in.claimPointer(id);
}

bool PauseMenuScript::press(glm::vec2 at) {
    if (!spriteButtonHit(HudCamera.get(), at, myRay, hit)) return false;
    log().info(hit.object->name());
    menuHandler(hit);
    return true;
}

void PauseMenuScript::menuHandler(const ButtonHit& h) {
    eng::Runtime& rt = runtime();
    ads::at(rt, AdMoment::PauseMenuButton);
    if (h.is(mainMenuButton)) {
        ads::at(rt, AdMoment::LevelLeftByPause);
        rt.requestLoad("Main Menu");
        rt.time().timeScale = 1.f;
    }
    if (h.is(restartButton)) {
        ads::at(rt, AdMoment::LevelLeftByPause);
        rt.time().timeScale = 1.f;
        // A level number from an old or damaged save may have no scene.
        levels::requestLevel(rt, store().get(key::Level));
    }
    if (h.is(soundButton)) {
        SoundSetting::toggle(rt);
        showSettings();
    }
    if (h.is(resumeButton)) {
        if (hudScript) hudScript->resumeFunction();
        rt.time().timeScale = 1.f;
    }
}
