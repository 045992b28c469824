#pragma once
#include "ui/SpriteButton.h"

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

#include <string>

namespace eng {
class AudioSource;
class Store;
template <class T> class TypeBuilder;
} // namespace eng

// The results screen. At start it reads how the level ended ("GameOver"),
// shows its panel and sound and, for a completed level, opens the next level
// when it was the highest open one, adds "Earning" to the cash and fills in
// the texts. Restart, main menu and next level act on release; back goes to
// the main menu. After a won level that opened a new one the rating dialog
// may come while the player looks at the results, never over a choice: a
// press before it came goes on without it. It comes once, and once more
// after a No; Yes writes "RateUs" 1 and opens the platform's store page (or
// says where to rate), No, close or back write 2 and then 3; either way the
// results stay.
class GameOverScript : public eng::Behaviour {
public:
    eng::ObjectRef crash, timeUp, levelComplete;
    eng::ObjectRef driveOver; // the end of a free drive, which has no finish to miss
    eng::ObjectRef buttons;
    eng::ObjectRef restartButton, mainMenuButton, nextButton;
    eng::ObjectRef replayButton; // plays the run again; shown when there is one, and a replay pays nothing
    eng::ObjectRef loading;
    eng::ObjectRef earningTxt, totalEarningTxt, timeTxt, levelTxt, starsTxt; // with TextMesh
    eng::ObjectRef dialog;
    eng::ObjectRef dialogYesButton, dialogNoButton, closebutton, camera;
    std::string levelCompleteClip, gameOverClip;
    int totalEarning = 0;

    // Where the rating dialog rests open and closed.
    static constexpr float kDialogOpenY = 0.f, kDialogClosedY = -6.f;
    // "RateUs": 0 never asked, 1 rated, then the Nos.
    static constexpr int kNeverAsked = 0, kDeclinedOnce = 2, kDeclinedTwice = 3;
    // Seconds of game time the results are shown before the rating is asked.
    static constexpr float kRatingDelay = 3.f;
    // What the player is told where the platform has no store page to open.
    static constexpr const char* kWhereToRate = "Thank you! Rate Trundlo on its page in your app store.";

    void start() override;
    void update() override;
    void showAd();

    static void describe(eng::TypeBuilder<GameOverScript>& t);

private:
    eng::AudioSource* mAudioSource1 = nullptr;
    eng::AudioSource* mAudioSource2 = nullptr;
    ButtonHit hit;
    eng::Ray myRay;
    bool askRating_ = false;  // a rating may be asked on this visit
    bool ratingOpen_ = false; // the rating dialog is up
    double shownSince_ = 0.0; // game time at which the results appeared

    void requestAds();
    // Shows a loss panel with the reason on its text.
    void showLoss(eng::ObjectRef& panel, const std::string& reason);
    void showPanel(eng::ObjectRef& panel, const std::string& reason);
    void completeLevel(bool pay);
    void centreButtons();
    void buttonHandler();
    void leave(const std::string& scene);
    void answerRating(bool yes);
    static bool mayAskRating(const eng::Store& s);
    void slideDialog(bool open);
    eng::AudioSource* playClip(const std::string& clip);
    static void setText(eng::ObjectRef& o, const std::string& text);
};
