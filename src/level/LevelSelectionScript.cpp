/*
 * Drives a level selection in which choosing and starting are separate steps. Card and number
 * presses go through select(), which clears the old marking, remembers the level and stores it
 * under "Level"; the drive button later tests that level against the open count. Level 0 stands
 * for free driving. The card strip is moved by drags, flicks and number buttons alike, and a check
 * at the end of each frame sends it back when it is past a limit.
 */
#include "level/LevelSelectionScript.h"
#include "state/LevelLoad.h"

#include "level/LevelLocks.h"
#include "platform/core/Runtime.h"
#include "platform/core/TypeBuilder.h"
#include "platform/device/Device.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextMesh.h"
#include "platform/store/Store.h"
#include "platform/tween/TweenSystem.h"
#include "state/GameKeys.h"
#include "state/LevelRecords.h"
#include "state/Utils.h"
#include "ui/BtnScript.h"

#include <string>

namespace {

const eng::TweenOptions kSlide{.time = 1.f, .ease = eng::Ease::OutBack};

// The leading 0 marks the normal picture and is no padding: level 5 uses "05" normally and "5"
// when highlighted, level 12 uses "012" and "12".
std::string normalImage(int level) {
    return "2D/LevelSelection/Levels/0" + std::to_string(level);
}
std::string highlightedImage(int level) {
    return "2D/LevelSelection/Levels/" + std::to_string(level);
}

} // namespace

void LevelSelectionScript::describe(eng::TypeBuilder<LevelSelectionScript>& t) {
    t.field("imagesObj", &LevelSelectionScript::imagesObj)
        .field("levelBtnObj", &LevelSelectionScript::levelBtnObj)
        .field("LevelImages", &LevelSelectionScript::LevelImages)
        .field("Buttons", &LevelSelectionScript::Buttons)
        .field("leftBtn", &LevelSelectionScript::leftBtn)
        .field("rightBtn", &LevelSelectionScript::rightBtn)
        .field("backBtn", &LevelSelectionScript::backBtn)
        .field("driveBtn", &LevelSelectionScript::driveBtn)
        .field("lockDialog", &LevelSelectionScript::lockDialog)
        .field("lockDialogOkButton", &LevelSelectionScript::lockDialogOkButton)
        .field("loadingImage", &LevelSelectionScript::loadingImage)
        .field("freeDriveBtn", &LevelSelectionScript::freeDriveBtn)
        .field("chosenFreeDriveSprite", &LevelSelectionScript::chosenFreeDriveSprite)
        .field("aTexture", &LevelSelectionScript::aTexture)
        .field("stripRightLimit", &LevelSelectionScript::stripRightLimit)
        .field("stripRightRest", &LevelSelectionScript::stripRightRest)
        .field("stripLeftLimit", &LevelSelectionScript::stripLeftLimit)
        .field("stripLeftRest", &LevelSelectionScript::stripLeftRest);
}
ENG_REGISTER_COMPONENT(LevelSelectionScript, "LevelSelectionScript");

void LevelSelectionScript::start() {
    unlockLevelNum = level_locks::openLevels(store());
    const eng::Device& d = device();
    // The band of the screen where drag() accepts a finger, measured from the top.
    touchRect = {Utils::getX(d, 0.f), Utils::getY(d, 90.f), Utils::getX(d, 800.f), Utils::getY(d, 240.f)};
    // Free driving chosen on the way here (mode, then truck) stays chosen;
    // PLAY on the main menu means the career, from level 1.
    const bool freeDrive = runtime().previousSceneName() == "Truck Selection" && store().hasKey(key::Level) &&
                           store().get(key::Level) == 0;
    // The free drive choice has to be read before this point, because "Level" is overwritten
    // below. The hasKey test tells a stored 0 from a key that was never written.
    resetSelection();
    levelNum = freeDrive ? 0 : 1;
    store().set(key::Level, levelNum);
    markFreeDrive(freeDrive);
    level_locks::hideLocks(LevelImages, unlockLevelNum);
    level_locks::dimLockedButtons(Buttons, unlockLevelNum);
    showRecords();
}

// Each card tells the best run of its level, on its text, when it has one.
void LevelSelectionScript::showRecords() {
    for (size_t i = 0; i < LevelImages.size(); ++i)
        if (auto* text = LevelImages[i] ? LevelImages[i]->getComponentInChildren<eng::TextMesh>() : nullptr)
            text->text = level_records::line(level_records::read(store(), int(i) + 1));
}

void LevelSelectionScript::update() {
    drag();
    const eng::Input& in = input();
    if (spriteButtonReleased(eng::Camera::main(runtime()), in, myRay, hit)) buttonHandler();
    if (Utils::isBackKeyPressed(in)) back();
    // Comes last so that it judges the position drag() left in this frame.
    keepStripInBounds();
}

void LevelSelectionScript::drag() {
    const eng::Input& in = input();
    if (in.touchCount() < 1 || !imagesObj) return;
    const eng::Touch& t = in.touch(0);
    if (t.phase != eng::TouchPhase::Moved) return;
    // Touch y counts from the bottom and touchRect from the top, so y is flipped: on a screen 480
    // high, a touch at 400 becomes 80.
    glm::vec2 p{t.position.x, device().screenHeight() - t.position.y};
    bool inside = p.x >= touchRect.x && p.x <= touchRect.x + touchRect.z && p.y >= touchRect.y &&
                  p.y <= touchRect.y + touchRect.w;
    if (!inside) return;
    eng::Transform& strip = imagesObj->transform();
    glm::vec3 pos = strip.position();
    // The strip follows at a hundredth of the finger's movement, so a delta of 15 shifts it by
    // 0.15.
    strip.setPosition({pos.x + t.deltaPosition.x * 0.01f, pos.y, pos.z});
    // A flick carries the strip on.
    if (t.deltaPosition.x > 20.f) slideStrip(strip.position().x + 10.f);
    // The target counts from the position just set: from x = 0, a delta of -25 puts the strip at
    // -0.25 and then slides it towards -10.25, about two and a half cards.
    if (t.deltaPosition.x < -20.f) slideStrip(strip.position().x - 10.f);
}

// Each rest position has to lie inside its limit, or the strip would count as out of bounds again
// on arrival. With the defaults, a strip at 9 slides to 0 and one at -64 slides to -57.
void LevelSelectionScript::keepStripInBounds() {
    if (!imagesObj) return;
    float x = imagesObj->transform().position().x;
    if (x > stripRightLimit) slideStrip(stripRightRest);
    if (x < stripLeftLimit) slideStrip(stripLeftRest);
}

void LevelSelectionScript::buttonHandler() {
    for (size_t i = 0; i < Buttons.size(); ++i) {
        if (!hit.is(Buttons[i])) continue;
        // Button index 4, level 5, asks for x = -16.
        slideStrip(-kSpacing * float(i));
        select(int(i) + 1);
        // Must follow select(), whose reset puts the normal picture back on every card.
        if (i < LevelImages.size() && LevelImages[i])
            if (auto* sprite = LevelImages[i]->getComponent<eng::SpriteRenderer>())
                sprite->setSprite(highlightedImage(int(i) + 1));
        // Index 19 has just asked for -76; this asks for -72 instead, the place of level 19's
        // card.
        if (i == 19) slideStrip(-72.f);
    }
    for (size_t j = 0; j < LevelImages.size(); ++j) {
        if (isMove || !hit.is(LevelImages[j])) continue;
        select(int(j) + 1);
        // A card pressed directly grows instead of changing its picture, and the strip stays where
        // it is. This too has to come after the reset in select().
        LevelImages[j]->transform().setLocalScale({1.2f, 1.2f, 1.f});
    }
    // The number row has two positions, 0 and -7.7. Each arrow hides itself and shows the other,
    // so only the arrow that leads somewhere remains.
    if (hit.is(leftBtn)) {
        slide(levelBtnObj, 0.f);
        if (leftBtn) leftBtn->setActive(false);
        if (rightBtn) rightBtn->setActive(true);
    }
    if (hit.is(rightBtn)) {
        slide(levelBtnObj, -7.7f);
        if (rightBtn) rightBtn->setActive(false);
        if (leftBtn) leftBtn->setActive(true);
    }
    if (hit.is(backBtn)) runtime().requestLoad(backScene());
    if (hit.is(driveBtn)) {
        // Free driving, level 0, passes this test whenever at least one level is open.
        if (levelNum <= unlockLevelNum) {
            if (loadingImage) loadingImage->setActive(true);
            levels::requestLevel(runtime(), levelNum);
        } else if (lockDialog) {
            // Remembered so that the back key closes the dialog first instead of leaving the
            // screen.
            lockDialogOpen_ = true;
            tweens().moveTo(*lockDialog, {.y = 0.f}, {.time = 1.f, .ease = eng::Ease::InBack});
        }
    }
    if (hit.is(lockDialogOkButton)) closeLockDialog();
}

std::string LevelSelectionScript::backScene() const {
    return Utils::backScene(runtime(), {"Main Menu"}, "Truck Selection");
}

void LevelSelectionScript::back() {
    if (lockDialogOpen_) closeLockDialog();
    else runtime().requestLoad(backScene());
}

void LevelSelectionScript::closeLockDialog() {
    lockDialogOpen_ = false;
    if (lockDialog) tweens().moveTo(*lockDialog, {.y = -5.f}, kSlide);
}

// Returns all cards to normal size and picture, since a selection may have changed either one,
// depending on whether a card or a number was pressed.
void LevelSelectionScript::resetSelection() {
    for (size_t j = 0; j < LevelImages.size(); ++j) {
        if (!LevelImages[j]) continue;
        LevelImages[j]->transform().setLocalScale({1.f, 1.f, 1.f});
        if (auto* sprite = LevelImages[j]->getComponent<eng::SpriteRenderer>())
            sprite->setSprite(normalImage(int(j) + 1));
    }
}

// The free drive button stands out, in its chosen colour and larger, while
// it is what DRIVE starts; its look after a press follows.
void LevelSelectionScript::markFreeDrive(bool chosen) {
    auto* button = freeDriveBtn ? freeDriveBtn->getComponent<BtnScript>() : nullptr;
    if (!button) return;
    // The button's own sprite is saved on the first call, before the next line can replace it;
    // later calls keep that copy, so unmarking can restore it.
    if (freeDriveLook_.empty()) freeDriveLook_ = button->normalBtnSprite;
    button->normalBtnSprite = chosen ? chosenFreeDriveSprite : freeDriveLook_;
    if (auto* sprite = freeDriveBtn->getComponent<eng::SpriteRenderer>()) sprite->setSprite(button->normalBtnSprite);
    const float scale = chosen ? kChosenScale : 1.f;
    freeDriveBtn->transform().setLocalScale({scale, scale, 1.f});
}

// A locked level is stored as well; the lock is tested only when drive is pressed. Callers apply
// their highlight afterwards, because the reset here would undo it.
void LevelSelectionScript::select(int level) {
    markFreeDrive(false);
    resetSelection();
    levelNum = level;
    log().info("Level Number " + std::to_string(level) + " is Clicked ");
    store().set(key::Level, level);
}

void LevelSelectionScript::slideStrip(float x) {
    slide(imagesObj, x);
}

void LevelSelectionScript::slide(eng::ObjectRef& o, float x) {
    if (o) tweens().moveTo(*o, {.x = x}, kSlide);
}
