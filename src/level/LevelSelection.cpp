/*
 * Runs a fixed grid of level buttons. The open level count is read once at start, and after that
 * each frame looks for a released button and hands it to one handler, which starts a level, slides
 * the lock dialog or leaves for the main menu. The last number pressed is kept for the next
 * button.
 */
#include "level/LevelSelection.h"
#include "state/LevelLoad.h"

#include "level/LevelLocks.h"
#include "monetisation/AdPlacements.h"
#include "platform/core/Runtime.h"
#include "platform/core/TypeBuilder.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/store/Store.h"
#include "platform/tween/TweenSystem.h"
#include "state/GameKeys.h"

#include <string>

void LevelSelection::describe(eng::TypeBuilder<LevelSelection>& t) {
    t.field("page1", &LevelSelection::page1)
        .field("Levels", &LevelSelection::Levels)
        .field("backButton", &LevelSelection::backButton)
        .field("nextButton", &LevelSelection::nextButton)
        .field("loading", &LevelSelection::loading)
        .field("pageNo", &LevelSelection::pageNo)
        .field("levelNum", &LevelSelection::levelNum)
        .field("lockDialog", &LevelSelection::lockDialog)
        .field("lockDialogOkButton", &LevelSelection::lockDialogOkButton);
}
ENG_REGISTER_COMPONENT(LevelSelection, "LevelSelection");

void LevelSelection::start() {
    ads::at(runtime(), AdMoment::LevelSelectionShown);
    unlockLevelNum = level_locks::openLevels(store());
    pageNo = 1;
    levelNum = 1;
    level_locks::hideLocks(Levels, unlockLevelNum);
}

void LevelSelection::onDisable() {
    ads::at(runtime(), AdMoment::LevelSelectionHidden);
}

void LevelSelection::update() {
    if (spriteButtonReleased(eng::Camera::main(runtime()), input(), myRay, hit)) buttonHandler();
}

void LevelSelection::buttonHandler() {
    for (size_t i = 0; i < Levels.size(); ++i) {
        if (!hit.is(Levels[i])) continue;
        const int n = int(i) + 1;
        store().set(key::Level, 1);
        levelNum = n;
        log().info("Level Number " + std::to_string(n) + " is Clicked ");
        // A locked level still leaves its number in "Level".
        store().set(key::Level, n);
        // With 3 levels open, pressing 5 sets levelNum to 5 and slides the dialog in, while
        // pressing 2 starts level 2 at once.
        if (n > unlockLevelNum) {
            slideLockDialog(0.f, true);
        } else {
            ads::at(runtime(), AdMoment::LevelChosen);
            startLevel(n);
        }
    }
    // The dialog rests at y = -6 and shows at y = 0.
    if (hit.is(lockDialogOkButton)) slideLockDialog(-6.f, false);
    if (hit.is(backButton)) runtime().requestLoad("Main Menu");
    if (hit.is(nextButton)) {
        // levelNum can be a locked level, since the loop above stores it before the lock test;
        // next then brings the dialog back instead of starting it. Before any press it is 1.
        if (levelNum <= unlockLevelNum) startLevel(levelNum);
        else slideLockDialog(0.f, true);
    }
}

void LevelSelection::startLevel(int level) {
    if (loading) loading->setActive(true);
    levels::requestLevel(runtime(), level);
}

void LevelSelection::slideLockDialog(float y, bool in) {
    if (lockDialog)
        tweens().moveTo(*lockDialog, {.y = y}, {.time = 1.f, .ease = in ? eng::Ease::InBack : eng::Ease::OutBack});
}
