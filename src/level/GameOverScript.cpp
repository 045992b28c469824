/*
 * Runs the results screen from values the finished level left in the store. start() reads the
 * ending, shows the matching panel and, for a completed level, settles unlocking, cash, records
 * and texts through completeLevel(). From then on update() opens the rating dialog when its delay
 * has passed and passes button releases to buttonHandler(). While ratingOpen_ is set, input
 * answers the dialog only; otherwise a choice goes through leave() or to the run recorder for a
 * replay.
 */
#include "level/GameOverScript.h"
#include "state/LevelLoad.h"

#include "monetisation/AdPlacements.h"
#include "monetisation/AdsMgr.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Runtime.h"
#include "platform/core/TypeBuilder.h"
#include "platform/device/Device.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/TextMesh.h"
#include "platform/store/Store.h"
#include "platform/tween/TweenSystem.h"
#include "replay/RunRecorder.h"
#include "state/GameKeys.h"
#include "state/LevelRecords.h"
#include "state/Utils.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>

void GameOverScript::describe(eng::TypeBuilder<GameOverScript>& t) {
    t.field("crash", &GameOverScript::crash)
        .field("timeUp", &GameOverScript::timeUp)
        .field("driveOver", &GameOverScript::driveOver)
        .field("levelComplete", &GameOverScript::levelComplete)
        .field("buttons", &GameOverScript::buttons)
        .field("restartButton", &GameOverScript::restartButton)
        .field("mainMenuButton", &GameOverScript::mainMenuButton)
        .field("nextButton", &GameOverScript::nextButton)
        .field("replayButton", &GameOverScript::replayButton)
        .field("loading", &GameOverScript::loading)
        .field("earningTxt", &GameOverScript::earningTxt)
        .field("totalEarningTxt", &GameOverScript::totalEarningTxt)
        .field("timeTxt", &GameOverScript::timeTxt)
        .field("levelTxt", &GameOverScript::levelTxt)
        .field("starsTxt", &GameOverScript::starsTxt)
        .field("dialog", &GameOverScript::dialog)
        .field("dialogYesButton", &GameOverScript::dialogYesButton)
        .field("dialogNoButton", &GameOverScript::dialogNoButton)
        .field("closebutton", &GameOverScript::closebutton)
        .field("camera", &GameOverScript::camera)
        .field("levelCompleteClip", &GameOverScript::levelCompleteClip)
        .field("gameOverClip", &GameOverScript::gameOverClip)
        .field("totalEarning", &GameOverScript::totalEarning)
        .op("showAd", &GameOverScript::showAd);
}
ENG_REGISTER_COMPONENT(GameOverScript, "GameOverScript");

void GameOverScript::showAd() {}

void GameOverScript::start() {
    shownSince_ = time().time;
    requestAds();
    const std::string how = store().get(key::GameOver);
    // Read before the next line clears it: a leftover "Load" would give a later crash the wrong
    // reason.
    const bool loadDropped = store().get(key::crashCause) == "Load";
    store().set(key::crashCause, "");
    if (how == "TimeUp") {
        log().info("TimeUp");
        // Level 0 is the free drive. Its panel is shown directly, without the game-over sound that
        // showLoss() plays; a scene with no driveOver panel falls back to the ordinary time-up
        // loss.
        if (store().get(key::Level) == 0 && driveOver) showPanel(driveOver, "Your free drive is over");
        else showLoss(timeUp, "You ran out of time");
    }
    if (how == "Crash") {
        log().info("Crash");
        showLoss(crash,
                 loadDropped ? "The load you carried touched the ground" : "Watch out for obstacles and traffic");
    }
    const auto* runs = runtime().findService<RunRecorder>();
    if (replayButton) replayButton->setActive(runs && runs->canReplay());
    // Any other ending, a lost level included, changes no key.
    if (how == "LevelComplete") {
        log().info("LevelComplete");
        // A run that ended as a replay passes false, so it neither unlocks a level nor adds to the
        // cash.
        completeLevel(!(runs && runs->lastEndedAsReplay()));
    }
    // Must come last: the replay and next buttons need their final visibility, because hidden ones
    // are not counted in the row.
    centreButtons();
}

// The shown buttons of the row, at their spacing in the scene, centred as a
// group: two of them sit either side of the middle when "next" is hidden.
void GameOverScript::centreButtons() {
    if (!restartButton || !mainMenuButton) return;
    // Measured before the loop below moves either button.
    const float spacing = mainMenuButton->transform().position().x - restartButton->transform().position().x;
    std::vector<eng::SceneObject*> shown;
    for (eng::ObjectRef* b : {&restartButton, &replayButton, &mainMenuButton, &nextButton})
        if (*b && (*b)->activeSelf()) shown.push_back(b->get());
    for (size_t i = 0; i < shown.size(); ++i) {
        glm::vec3 p = shown[i]->transform().position();
        // With a spacing of 3, two buttons land at x -1.5 and 1.5, and three at -3, 0 and 3.
        p.x = (float(i) - float(shown.size() - 1) / 2.f) * spacing;
        shown[i]->transform().setPosition(p);
    }
}

void GameOverScript::requestAds() {
    ads::at(runtime(), AdMoment::ResultsShown);
}

void GameOverScript::showLoss(eng::ObjectRef& panel, const std::string& reason) {
    mAudioSource1 = playClip(gameOverClip);
    showPanel(panel, reason);
}

// An unset panel shows nothing; a panel without a TextMesh still appears, just without the reason.
void GameOverScript::showPanel(eng::ObjectRef& panel, const std::string& reason) {
    if (!panel) return;
    panel->setActive(true);
    if (auto* text = panel->getComponentInChildren<eng::TextMesh>()) text->text = reason;
}

void GameOverScript::completeLevel(bool pay) {
    eng::Store& s = store();
    const int level = s.get(key::Level);
    // Only the highest open level opens the next one.
    if (pay && s.get(key::UnlockedLevel) == level && level < std::numeric_limits<int32_t>::max()) {
        // With levels up to 4 open, winning level 4 stores 5, while winning level 2 again changes
        // nothing. The limit test above keeps level + 1 from overflowing.
        s.set(key::UnlockedLevel, level + 1);
        askRating_ = mayAskRating(s);
    }
    mAudioSource2 = playClip(levelCompleteClip);
    const int last = levels::lastLevel(runtime());
    if (level < last) {
        if (nextButton) nextButton->setActive(true);
        if (levelComplete) levelComplete->setActive(true);
    } else if (level == last) {
        if (levelComplete) levelComplete->setActive(true);
        // The last level has no next scene to offer.
        if (nextButton) nextButton->setActive(false);
    }
    // A full purse stays full rather than wrapping to a debt.
    const int64_t total = int64_t(s.get(key::TotalEarning)) + (pay ? s.get(key::Earning) : 0);
    // The sum is made in 64 bits so that it can pass the 32-bit limit before being clamped:
    // 2147483600 plus 100 is stored as 2147483647.
    totalEarning = int32_t(std::clamp<int64_t>(total, INT32_MIN, INT32_MAX));
    s.set(key::TotalEarning, totalEarning);
    setText(levelTxt, std::to_string(level));
    const int stars = std::clamp(s.get(key::star), 0, 3), secondsLeft = s.get(key::TimeInt);
    // Called before the texts are filled, since two of them print the record it returns.
    const level_records::Record best = level_records::keep(s, level, stars, secondsLeft);
    setText(timeTxt, " " + std::to_string(secondsLeft) + " s left (best " + std::to_string(best.secondsLeft) + ")");
    setText(earningTxt, " $ " + std::to_string(s.get(key::Earning)));
    setText(totalEarningTxt, " $ " + std::to_string(totalEarning));
    setText(starsTxt, std::to_string(stars) + " of 3 (best " + std::to_string(best.stars) + ")");
}

void GameOverScript::update() {
    if (askRating_ && time().time - shownSince_ >= double(kRatingDelay)) {
        // Cleared at once so the dialog opens a single time per visit.
        askRating_ = false;
        ratingOpen_ = true;
        slideDialog(true);
    }
    // Comes after the timer above, so a release in the very frame the dialog opens already counts
    // as an answer to the dialog, not as a choice behind it.
    if (spriteButtonReleased(eng::Camera::main(runtime()), input(), myRay, hit)) buttonHandler();
    // Back leaves the results for the main menu, or answers an open rating dialog with No.
    if (Utils::isBackKeyPressed(input())) {
        if (ratingOpen_) answerRating(false);
        else leave("Main Menu");
    }
}

void GameOverScript::buttonHandler() {
    eng::Store& s = store();
    if (ratingOpen_) {
        // The rating dialog is up: only its buttons answer.
        if (hit.is(dialogYesButton)) answerRating(true);
        if (hit.is(dialogNoButton) || hit.is(closebutton)) answerRating(false);
        return;
    }
    if (hit.is(restartButton)) leave(levels::sceneName(s.get(key::Level)));
    if (hit.is(mainMenuButton)) leave("Main Menu");
    if (auto* runs = runtime().findService<RunRecorder>(); runs && hit.is(replayButton)) {
        // A replay does not pass through leave(), so the pending rating has to be dropped here;
        // the stored level stays as it is.
        askRating_ = false;
        if (loading) loading->setActive(true);
        runs->replayLastRun();
    }
    // The bound is checked before adding one, so no scene beyond the last level is requested.
    if (hit.is(nextButton) && s.get(key::Level) < levels::lastLevel(runtime()))
        leave(levels::sceneName(s.get(key::Level) + 1));
}

bool GameOverScript::mayAskRating(const eng::Store& s) {
    // The other two answers, rated (1) and declined twice (3), end the asking.
    const int answer = s.get(key::RateUs);
    return answer == kNeverAsked || answer == kDeclinedOnce;
}

void GameOverScript::answerRating(bool yes) {
    eng::Store& s = store();
    // The old value decides the new one: a first No turns 0 into 2, a second turns 2 into 3.
    if (yes) s.set(key::RateUs, 1);
    else s.set(key::RateUs, s.get(key::RateUs) == kNeverAsked ? kDeclinedOnce : kDeclinedTwice);
    ratingOpen_ = false;
    slideDialog(false);
    // The toast appears only if opening the store page reports failure; without an AdsMgr instance
    // neither is tried.
    if (yes && AdsMgr::ins && !AdsMgr::ins->OpenStorePage()) AdsMgr::ins->ShowToast(kWhereToRate);
}

// A choice goes where the player chose at once: a rating not yet asked waits
// for another won level.
void GameOverScript::leave(const std::string& scene) {
    askRating_ = false;
    ads::at(runtime(), AdMoment::ResultsLeft);
    eng::Store& s = store();
    const int level = s.get(key::Level);
    // The stored level advances only when the chosen scene is the next level's: from level 3,
    // going to level 4's scene stores 4, and a scene that does not match keeps 3. The limit is
    // tested first, so level + 1 is not computed at the maximum.
    if (level < std::numeric_limits<int32_t>::max() && scene == levels::sceneName(level + 1))
        s.set(key::Level, level + 1);
    if (loading) loading->setActive(true);
    runtime().requestLoad(scene, levels::kFallbackScene);
}

void GameOverScript::slideDialog(bool open) {
    if (!dialog) return;
    // Only y is given as a target. OutBack runs slightly past the resting place and settles;
    // InBack draws back a little before it leaves.
    tweens().moveTo(*dialog, {.y = open ? kDialogOpenY : kDialogClosedY},
                    {.time = 1.f, .ease = open ? eng::Ease::OutBack : eng::Ease::InBack});
}

eng::AudioSource* GameOverScript::playClip(const std::string& clip) {
    // Each call adds a new source to this object. Its clip has to be set before play(), and
    // playOnAwake is off so that the explicit call is what starts it.
    auto* source = object().addComponent<eng::AudioSource>();
    source->playOnAwake = false;
    source->clip = clip;
    source->play();
    return source;
}

void GameOverScript::setText(eng::ObjectRef& o, const std::string& text) {
    // Text objects are optional: an unset one, or one without a TextMesh, is skipped.
    if (!o) return;
    if (auto* mesh = o->getComponent<eng::TextMesh>()) mesh->text = text;
}
