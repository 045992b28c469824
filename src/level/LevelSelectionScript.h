#pragma once
#include "ui/SpriteButton.h"

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

#include <glm/vec4.hpp>
#include <string>
#include <vector>

namespace eng {
template <class T> class TypeBuilder;
} // namespace eng

// The level selection with a strip of level images that the finger drags
// and a row of numbered buttons: a touch selects a level ("Level"), drive
// starts it when it is open and shows the lock dialog otherwise. Free
// driving chosen on the way here (the mode, then the truck) stays chosen,
// its button marked, until a level is touched.
// Back, or the back key, closes the lock dialog or returns to the screen
// the player came from (the main menu or the truck selection).
//
// Level image j sits 4 units right of image j-1 in the strip, so the strip
// at x = -4 j centres level j+1. The strip springs back inside its limits:
// right of `stripRightLimit` it slides to `stripRightRest`, left of
// `stripLeftLimit` to `stripLeftRest` (scene values; the defaults suit 20 levels).
class LevelSelectionScript : public eng::Behaviour {
public:
    eng::ObjectRef imagesObj;
    eng::ObjectRef levelBtnObj;
    std::vector<eng::ObjectRef> LevelImages;
    std::vector<eng::ObjectRef> Buttons;
    eng::ObjectRef leftBtn, rightBtn;
    eng::ObjectRef backBtn, driveBtn;
    eng::ObjectRef lockDialog, lockDialogOkButton;
    eng::ObjectRef loadingImage;
    eng::ObjectRef freeDriveBtn; // shown by chosenFreeDriveSprite while free driving is the choice
    std::string chosenFreeDriveSprite = "2D/Buttons/FreeDriveChosen";
    std::string aTexture;
    float stripRightLimit = 8.f, stripRightRest = 0.f;
    float stripLeftLimit = -63.f, stripLeftRest = -57.f;

    static constexpr float kSpacing = 4.f;
    static constexpr float kChosenScale = 1.15f;

    void start() override;
    void update() override;

    static void describe(eng::TypeBuilder<LevelSelectionScript>& t);

    int chosenLevel() const { return levelNum; }

private:
    glm::vec4 touchRect{0.f}; // x, y, width, height; y from the top of the screen
    int levelNum = 1;
    int unlockLevelNum = 1;
    ButtonHit hit;
    eng::Ray myRay;
    bool isMove = false;
    bool lockDialogOpen_ = false;
    std::string freeDriveLook_; // the free drive button's own sprite

    void markFreeDrive(bool chosen);
    void drag();
    void showRecords();
    void back();
    void closeLockDialog();
    // Where back leads: the screen the player came from.
    std::string backScene() const;
    void buttonHandler();
    void keepStripInBounds();
    void resetSelection();
    void select(int level);
    void slideStrip(float x);
    void slide(eng::ObjectRef& o, float x);
};
