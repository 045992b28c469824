#pragma once
#include "ui/FingerHold.h"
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

private:
    int lightsOn = 0;

public:
    float direction = 0.f;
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
    void HelpFun();
    void lightFunction();
    void playBusSound();
    void stopBusSound();
    void showObjectiveBar();
    void hideObjectiveBar();
    void showProgressBar();
    // The horn of the player's truck, allowed while "hornStart" is 1.
    void playHorn();
    void stopHorn();
    // Offered to the scene's controls; they do nothing.
    void startFunction() {}
    void playBreakSound() {}
    void playCrashSound() {}
    void playLightSound() {}
    void playBusStart() {}

    // Sets the gear and shows it on the gear button.
    void setGear(float gear);
    // Held by the desktop's horn key; the horn button's finger counts as well.
    bool hornKeyHeld = false;

    int lightState() const { return lightsOn; }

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
    void touchBegan(const ButtonHit& h, int finger);
    void touchEnded(const ButtonHit& h, int finger, bool lifted);
    void releaseRace();
    void releaseBrake();
    void releaseHandler(const ButtonHit& h);
    void updateHorn();
    void setButtonSprite(const eng::ObjectRef& button, const char* path);
    void setPedalPressed(const eng::ObjectRef& pedal, const char* sprite, bool pressed);
    eng::TweenSystem& tweens() const;
    LevelRun& run() const;

    // The fingers holding each pedal and the horn button: only their own
    // lifting lets go.
    FingerHold raceFingers_, brakeFingers_, hornFingers_;
    bool hornOn_ = false;
    int livesShown_ = -1; // the lives the counter showed last frame

    // Made once and reused by every resume.
    std::function<void()> onResumeAdShown_, onResumeAdClosed_;
};
