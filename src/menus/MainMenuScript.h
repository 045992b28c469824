#pragma once
#include "ui/SpriteButton.h"

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

#include <string>

namespace eng {
class Camera;
template <class T> class TypeBuilder;
} // namespace eng

// The main menu's sprite buttons: play asks for the second interstitial,
// shows the loading cover and opens the level selection. The back key asks
// whether to quit (the only screen that does); the exit dialog's Yes quits
// and No slides it away. It also offers the privacy dialog and the feedback
// mail to the scene's controls.
class MainMenuScript : public eng::Behaviour {
public:
    eng::Ref<eng::Camera> HudCamera;
    eng::ObjectRef playButton;
    eng::ObjectRef Loading;
    eng::ObjectRef moreappsButton, feedbackButton, RateUs;
    eng::ObjectRef exitDialog;
    eng::ObjectRef exitDialogYesButton, exitDialogNoButton;
    ButtonHit hit;
    eng::Ray myRay;

    // Where feedback mail goes; a scene value.
    std::string supportAddress = "support@trundlo.example";

    static void describe(eng::TypeBuilder<MainMenuScript>& t);

    void start() override;
    void update() override;

    // The platform's privacy dialog: 0 the privacy agreement, else the age-rating notice.
    void ShowPri(int type);
    // Opens the feedback mail compose screen.
    void SendFeedbackMail();
    // What the player is told when no mail program takes the feedback mail.
    std::string noMailLine() const;

private:
    void showPriByName(const std::string& type);
    void askToQuit();
    void slideExitDialog(bool open);

    bool exitDialogOpen_ = false;
};
