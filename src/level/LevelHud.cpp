#include "level/LevelHud.h"

#include "cameras/SmoothFollowLevel.h"
#include "controls/TruckControls.h"
#include "driving/Driving.h"
#include "helicopter/AltitudeSensor.h"
#include "helicopter/HeliFlight.h"
#include "monetisation/AdPlacements.h"
#include "run/LevelRun.h"
#include "vehicles/DriveScript.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Runtime.h"
#include "platform/core/TypeBuilder.h"
#include "platform/device/Device.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextMesh.h"
#include "platform/render/UiText.h"
#include "platform/store/Store.h"
#include "platform/tween/TweenSystem.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

void LevelHud::describe(eng::TypeBuilder<LevelHud>& t) {
    t.field("HudCamera", &LevelHud::HudCamera)
        .field("pauseButton", &LevelHud::pauseButton)
        .field("hornButton", &LevelHud::hornButton)
        .field("lightButton", &LevelHud::lightButton)
        .field("cameraButton", &LevelHud::cameraButton)
        .field("startButtonHelp", &LevelHud::startButtonHelp)
        .field("startButton", &LevelHud::startButton)
        .field("raceButton", &LevelHud::raceButton)
        .field("breakButton", &LevelHud::brakeButton)
        .field("gearButton", &LevelHud::gearButton)
        .field("timeBar", &LevelHud::timeBar)
        .field("timeText", &LevelHud::timeText)
        .field("Altitude", &LevelHud::Altitude)
        .field("progressBar", &LevelHud::progressBar)
        .field("lifesNumber", &LevelHud::livesCounter)
        .field("objectiveDialog", &LevelHud::objectiveDialog)
        .field("objectiveText", &LevelHud::objectiveText)
        .field("levelStrip", &LevelHud::levelStrip)
        .field("RedPoint", &LevelHud::RedPoint)
        .field("GrabPoint", &LevelHud::GrabPoint)
        .field("GreenSign", &LevelHud::GreenSign)
        .field("DropSign", &LevelHud::DropSign)
        .field("Attached", &LevelHud::Attached)
        .field("insideView", &LevelHud::insideView)
        .field("outsideView", &LevelHud::outsideView)
        .field("pauseMenu", &LevelHud::pauseMenu)
        .field("pauseMainMenuButton", &LevelHud::pauseMainMenuButton)
        .field("pauseRestartButton", &LevelHud::pauseRestartButton)
        .field("pauseResumeButton", &LevelHud::pauseResumeButton)
        .field("hudObj", &LevelHud::hudObj)
        .field("OutSideCamera", &LevelHud::OutSideCamera)
        .field("OutSideCamera1", &LevelHud::OutSideCamera1)
        .field("InSideCamera1", &LevelHud::InSideCamera1)
        .field("InSideCamera2", &LevelHud::InSideCamera2)
        .field("InSideCamera3", &LevelHud::InSideCamera3)
        .field("InSideCamera4", &LevelHud::InSideCamera4)
        .field("hudControls", &LevelHud::hudControls)
        .field("Mirror", &LevelHud::Mirror)
        .field("insideCamera", &LevelHud::insideCamera)
        .field("outsideCameraNo", &LevelHud::outsideCameraNo)
        .op("pauseBtnFun", &LevelHud::pauseBtnFun)
        .op("pauseFunction", &LevelHud::pauseFunction)
        .op("resumeFunction", &LevelHud::resumeFunction)
        .op("CameraFun", &LevelHud::cycleCamera)
        .op("switchCameraFunction", &LevelHud::switchCameraFunction)
        .op("switchOutsideCameraFunction", &LevelHud::switchOutsideCameraFunction)
        .op("HelpFun", &LevelHud::HelpFun)
        .op("lightFunction", &LevelHud::lightFunction)
        .op("playBusSound", &LevelHud::playBusSound)
        .op("stopBusSound", &LevelHud::stopBusSound)
        .op("showObjectiveBar", &LevelHud::showObjectiveBar)
        .op("hideObjectiveBar", &LevelHud::hideObjectiveBar)
        .op("showProgressBar", &LevelHud::showProgressBar)
        .op("startFunction", &LevelHud::startFunction)
        .op("playHorn", &LevelHud::playHorn)
        .op("stopHorn", &LevelHud::stopHorn)
        .op("playBreakSound", &LevelHud::playBreakSound)
        .op("playCrashSound", &LevelHud::playCrashSound)
        .op("playLightSound", &LevelHud::playLightSound)
        .op("playBusStart", &LevelHud::playBusStart);
}
ENG_REGISTER_COMPONENT(LevelHud, "HudCameraScript");

namespace {

void setActive(const eng::ObjectRef& o, bool active) {
    if (o) o->setActive(active);
}

void setText(const eng::ObjectRef& o, const std::string& text) {
    if (!o) return;
    if (auto* mesh = o->getComponent<eng::TextMesh>()) mesh->text = text;
}

// A float in its shortest form that reads back the same: 228 prints as "228".
std::string shortestFloat(float v) {
    char buf[32];
    // Fewest decimals first; printf rather than to_chars, which the browser's C++ library lacks for floats.
    for (int decimals = 0; decimals <= 9; ++decimals) {
        if (std::snprintf(buf, sizeof buf, "%.*f", decimals, double(v)) >= int(sizeof buf)) break;
        if (std::strtof(buf, nullptr) == v) return buf;
    }
    std::snprintf(buf, sizeof buf, "%.9g", double(v));
    return buf;
}

// A one-second slide of a HUD object within its parent.
eng::TweenOptions slide(eng::Ease ease, float delay) {
    return {.time = 1.f, .delay = delay, .ease = ease, .local = true};
}

} // namespace

void LevelHud::start() {
    eng::Store& s = store();
    setActive(Attached, false);
    s.set(key::cam, 0);
    // A traffic crash leaves this set; a restarted level must not begin with idle traffic frozen.
    s.set(key::pausetouch, 0);

    // A scene that gives no rules of its own plays by the default ones.
    if (!run().begun()) run().begin(LevelRules{}, s.get(key::Level) >= 6);

    smoothFollowScript.reset(OutSideCamera ? OutSideCamera->getComponent<SmoothFollowLevel>() : nullptr);
    controls_.reset(object().getComponent<TruckControls>());
    heli_.reset(HeliFlight::find(runtime()));
    selectTruck();

    setText(objectiveText, " " + shortestFloat(run().timeLimit()) + " Sec");

    if (levelStrip) {
        if (auto* sprite = levelStrip->getComponent<eng::SpriteRenderer>())
            sprite->setSprite("2D/LevelSelection/Levels Text/l" + std::to_string(s.get(key::Level)));
        tweens().moveTo(*levelStrip, {.x = 0.f}, slide(eng::Ease::OutBack, 1.f));
        runtime().destroy(levelStrip.get(), 4.f);
    }

    // Made once: every resume hands the same pair to the bridge.
    eng::Runtime* rt = &runtime();
    onResumeAdShown_ = [rt] { rt->time().timeScale = 0.f; };
    onResumeAdClosed_ = [rt] { rt->time().timeScale = 1.f; };
}

LevelRun& LevelHud::run() const {
    return runtime().service<LevelRun>();
}

void LevelHud::selectTruck() {
    // A level holds one truck per model; the HUD drives the one the player chose.
    eng::SceneObject* chosen = run().playerVehicle();
    Truck.reset(chosen);
    driveScript.reset(chosen ? chosen->getComponent<DriveScript>() : nullptr);
}

void LevelHud::update() {
    // The driving controls show while the truck is in the player's hands.
    if (driveScript) setActive(hudControls, !run().halted(Halt::OutOfHands));
    // The look at the load at the finish is the outside camera's.
    if (outsideCameraNo == 1 && store().get(key::selectionOn) == 1) switchOutsideCameraFunction();
    raiseHints();
    handleTouches();
    showControls();
    showRun();
}

void LevelHud::showRun() {
    const LevelRun& r = run();
    // The share passes 1 whenever the countdown runs while the run timer
    // stands; the bar itself stays inside its frame.
    float share = r.timeShare();
    float bar = share > 0.f ? std::min(share, 1.f) : 0.f;
    if (timeBar) timeBar->transform().setLocalScale({bar, 1.f, 1.f});
    if (livesShown_ >= 0 && r.lives() < livesShown_) pulseLives();
    livesShown_ = r.lives();
    setText(livesCounter, " x " + std::to_string(r.lives()));
    if (timeText) timeText->text = " " + std::to_string(int(r.countdown())) + " s";
    if (r.obstacleHits() > 0) setActive(Mirror, true);
    if (Altitude && Altitude->object().activeInHierarchy()) {
        // The height under the sensor in whole metres, as the world measures them.
        const AltitudeSensor* sensor = heli_ ? AltitudeSensor::of(*heli_) : nullptr;
        int metres = std::max(0, int(sensor ? sensor->height : 0.f));
        Altitude->text = " " + std::to_string(metres) + " m";
    }
}

void LevelHud::pulseLives() {
    if (!livesCounter) return;
    // Two pulses, as long as the run's guard against losing the next life.
    const float sizes[] = {0.2f, 0.1f, 0.2f, 0.1f};
    for (int i = 0; i < 4; ++i)
        tweens().scaleTo(*livesCounter, {sizes[i], sizes[i]},
                         {.time = 0.3f, .delay = 0.3f * float(i), .ease = eng::Ease::InBack});
}

void LevelHud::raiseHints() {
    eng::Store& s = store();
    // The first level's driving hint; the flight hints where a helicopter
    // flies, whose markers and hook raise their keys.
    if (s.get(key::Level) == 1 && s.get(key::selection) == 1) raiseHint(key::selection, RedPoint, 7.f, 13.f, 2);
    if (s.get(key::grab) == 1) raiseHint(key::grab, GrabPoint, 1.f, 6.f, 0);
    if (s.get(key::GreenSign) == 1) raiseHint(key::GreenSign, GreenSign, 3.f, 6.f, 0);
    if (s.get(key::Drop) == 1) raiseHint(key::Drop, DropSign, 1.f, 6.f, 0);
    setActive(Attached, s.get(key::attached) == 1);
}

void LevelHud::raiseHint(key::Int flag, eng::ObjectRef& sign, float delay, float lifetime, int after) {
    if (sign) {
        tweens().moveTo(*sign, {.y = 0.8f}, slide(eng::Ease::OutBack, delay));
        runtime().destroy(sign.get(), lifetime);
    }
    store().set(flag, after);
}

void LevelHud::handleTouches() {
    // Every finger reaches every button (the mouse is a finger too); the
    // pause acts on a lift over it. The driving buttons are the controls'.
    const eng::Input& in = input();
    for (int i = 0; i < in.touchCount(); ++i) {
        touch = in.touch(i);
        if (touch.phase != eng::TouchPhase::Ended) continue;
        if (spriteButtonHit(HudCamera.get(), touch.position, myRay, hit) && !run().halted() && hit.is(pauseButton))
            pauseFunction();
    }
}

eng::TweenSystem& LevelHud::tweens() const {
    return runtime().service<eng::TweenSystem>();
}

void LevelHud::setButtonSprite(const eng::ObjectRef& button, const char* path) {
    if (!button) return;
    if (auto* sprite = button->getComponent<eng::SpriteRenderer>()) sprite->setSprite(path);
}

void LevelHud::setPedalPressed(const eng::ObjectRef& pedal, const char* sprite, bool pressed) {
    setButtonSprite(pedal, sprite);
    // A held pedal shows faint under the finger.
    if (auto* s = pedal ? pedal->getComponent<eng::SpriteRenderer>() : nullptr)
        s->color = glm::vec4(1.f, 1.f, 1.f, pressed ? 0.1f : 1.f);
}

// The pedals and the gear as the driver's input has them this frame.
void LevelHud::showControls() {
    if (!Truck) return;
    const DriverInput& in = runtime().service<Driving>().driverInput(*Truck);
    const bool race = controls_ && controls_->racePressed(), brake = controls_ && controls_->brakePressed();
    setPedalPressed(raceButton, race ? "2D/GamePlay/Race1" : "2D/GamePlay/Race", race);
    setPedalPressed(brakeButton, brake ? "2D/GamePlay/Break1" : "2D/GamePlay/Break", brake);
    const int gear = controls_ ? controls_->gear() : in.gear;
    setButtonSprite(gearButton, gear == 1    ? "2D/GamePlay/Gear1"
                                : gear == -1 ? "2D/GamePlay/Gear3"
                                             : "2D/GamePlay/Gear2");
    // A pedal pressed with the engine not started shows how to start it.
    if (driveScript && race) setActive(startButtonHelp, driveScript->engineStart == 0.f);
}

void LevelHud::playHorn() {
    if (controls_) controls_->holdHorn(true);
}

void LevelHud::stopHorn() {
    if (controls_) controls_->holdHorn(false);
}

void LevelHud::pauseBtnFun() {
    pauseFunction();
    ads::at(runtime(), AdMoment::PauseButtonTapped);
}

void LevelHud::pauseFunction() {
    ads::at(runtime(), AdMoment::PauseOpened);
    // The pedals stay as the fingers hold them; the horn stops with the menu.
    run().setHalt(Halt::Menu, true);
    setActive(hudObj, false);
    setActive(pauseMenu, true);
    runtime().time().timeScale = 0.f;
}

void LevelHud::resumeFunction() {
    runtime().time().timeScale = 1.f;
    store().set(key::pausetouch, 0);
    run().setHalt(Halt::Menu, false);
    setActive(hudObj, true);
    setActive(pauseMenu, false);
    ads::at(runtime(), AdMoment::PauseResumed, onResumeAdShown_, onResumeAdClosed_);
}

void LevelHud::cycleCamera() {
    switchCameraFunction();
}

void LevelHud::switchCameraFunction() {
    if (!insideCamera) return;
    // From the orbiting camera back to the outside camera's first view.
    if (outsideCameraNo == 1) return switchOutsideCameraFunction();
    eng::Store& s = store();
    int cam = s.get(key::cam);
    // The four follow views, the cab, the high view, then the orbiting
    // camera where the level has one; the event view (4) is left alone: no
    // switching inside a trigger volume or after the finish.
    if (cam >= 0 && cam <= 2) s.set(key::cam, cam + 1);
    else if (cam == 3) s.set(key::cam, key::kCabView);
    else if (cam == key::kCabView) s.set(key::cam, key::kHighView);
    else if (cam == key::kHighView) {
        s.set(key::cam, 0);
        switchOutsideCameraFunction();
    }
}

void LevelHud::switchOutsideCameraFunction() {
    // Without a second camera the outside one stays on.
    if (!OutSideCamera1) return;
    if (outsideCameraNo == 1) {
        setActive(OutSideCamera, true);
        setActive(OutSideCamera1, false);
        outsideCameraNo = 0;
    } else if (outsideCameraNo == 0) {
        setActive(OutSideCamera, false);
        setActive(OutSideCamera1, true);
        outsideCameraNo = 1;
    }
}

void LevelHud::lightFunction() {
    if (controls_) controls_->toggleLights();
}

void LevelHud::playBusSound() {
    if (!Truck) return;
    if (auto* audio = Truck->getComponent<eng::AudioSource>()) audio->play();
}

void LevelHud::stopBusSound() {
    if (!Truck) return;
    if (auto* audio = Truck->getComponent<eng::AudioSource>()) audio->stop();
}

void LevelHud::showObjectiveBar() {
    if (!objectiveDialog) return;
    float y = objectiveDialog->transform().localPosition().y;
    eng::TweenOptions up = slide(eng::Ease::OutBack, 0.f);
    up.onComplete = "hideObjectiveBar";
    up.onCompleteTarget.reset(&object());
    // Down from above the screen, so it never covers the truck or the speedometer.
    tweens().moveTo(*objectiveDialog, {.y = y - 5.f}, up);
}

void LevelHud::hideObjectiveBar() {
    if (!objectiveDialog) return;
    float y = objectiveDialog->transform().localPosition().y;
    tweens().moveTo(*objectiveDialog, {.y = y + 5.f}, slide(eng::Ease::InBack, 1.f));
}

void LevelHud::showProgressBar() {
    if (!progressBar) return;
    progressBar->setActive(true);
    progressBar->sendMessage("play", "ShowProgress");
}

void LevelHud::onFocus(bool) {
    // Pausing on a lost focus is LevelPause's.
    ads::at(runtime(), AdMoment::FocusChanged);
}
