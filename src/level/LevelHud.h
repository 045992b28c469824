#pragma once
#include "ui/SpriteButton.h"

#include "platform/core/Behaviour.h"
#include "platform/input/Input.h"
#include "state/GameKeys.h"

#include <functional>

namespace eng {
class Camera;
class UiText;
class TweenSystem;
template <class T> class TypeBuilder;
} // namespace eng
class DriveScript;
class TruckControls;
class SmoothFollowLevel;
class LevelRun;

// The level's HUD, on the object named "Hud Camera": shows the level run's
// time, lives and pay; holds the pedals, gear, pause, horn and light
// buttons, camera cycling and the level 1 hints.
class LevelHud : public eng::Behaviour {
public:
    static void describe(eng::TypeBuilder<LevelHud>& t);

    eng::Ref<eng::Camera> HudCamera;
    eng::ObjectRef pauseButton, hornButton, lightButton, cameraButton, startButtonHelp, startButton, raceButton,
        brakeButton, gearButton;
    eng::ObjectRef timeBar;
    eng::Ref<eng::UiText> timeText;
    eng::Ref<eng::UiText> Altitude;
    eng::ObjectRef progressBar;
    eng::ObjectRef livesCounter;
    eng::ObjectRef objectiveDialog;
    eng::ObjectRef objectiveText;
    eng::ObjectRef levelStrip;
    eng::ObjectRef RedPoint, GrabPoint, GreenSign, DropSign, Attached;
    eng::ObjectRef insideView, outsideView;
    eng::ObjectRef pauseMenu;
    eng::ObjectRef pauseMainMenuButton, pauseRestartButton, pauseResumeButton;
    eng::ObjectRef hudObj;
    eng::ObjectRef Truck; // the player's truck, as the level run names it
    eng::ObjectRef OutSideCamera;
    eng::ObjectRef OutSideCamera1;
    eng::ObjectRef InSideCamera1, InSideCamera2, InSideCamera3, InSideCamera4;
    eng::ObjectRef hudControls;
    eng::ObjectRef Mirror;
    bool insideCamera = true;
    int outsideCameraNo = 0;

    eng::Ref<DriveScript> driveScript;
    eng::Ref<SmoothFollowLevel> smoothFollowScript;
    ButtonHit hit;
    eng::Ray myRay, ray;
    eng::Touch touch;

public:
    // Bound to the scene's controls and animations.
    void pauseBtnFun();
    void pauseFunction();
    void resumeFunction();
    void cycleCamera();
    void switchCameraFunction();
    void switchOutsideCameraFunction();
    void lightFunction();
    void playBusSound();
    void stopBusSound();
    void showObjectiveBar();
    void hideObjectiveBar();
    void showProgressBar();
    // The horn button's and light button's verbs, handed to the truck's controls.
    void playHorn();
    void stopHorn();
    // Offered to the scene's controls; they do nothing.
    void startFunction() {}
    void HelpFun() {}
    void playBreakSound() {}
    void playCrashSound() {}
    void playLightSound() {}
    void playBusStart() {}

    // The player's controls of the truck, on the HUD's object; null in a level without them.
    TruckControls* controls() const { return controls_.get(); }

    void start() override;
    void update() override;
    void onFocus(bool hasFocus) override;

private:
    void selectTruck();
    void showRun();
    void pulseLives();
    void raiseHints();
    void raiseHint(key::Int flag, eng::ObjectRef& sign, float delay, float lifetime, int after);
    void handleTouches();
    void showControls();
    void setButtonSprite(const eng::ObjectRef& button, const char* path);
    void setPedalPressed(const eng::ObjectRef& pedal, const char* sprite, bool pressed);
    eng::TweenSystem& tweens() const;
    LevelRun& run() const;

    eng::Ref<TruckControls> controls_;
    eng::ObjectRef heli_; // the helicopter of a flying level, for its height
    int livesShown_ = -1; // the lives the counter showed last frame

    // Made once and reused by every resume.
    std::function<void()> onResumeAdShown_, onResumeAdClosed_;
};
