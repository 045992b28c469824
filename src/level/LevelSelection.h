#pragma once
#include "ui/SpriteButton.h"

#include "platform/core/Behaviour.h"
#include "platform/core/SceneObject.h"

#include <vector>

namespace eng {
template <class T> class TypeBuilder;
}

// The level selection as a fixed grid of level buttons: an open level starts
// at once (after the second interstitial), a locked one shows the lock
// dialog; next starts the chosen level; back returns to the main menu. The
// banner 1200 is closed while the screen is up.
class LevelSelection : public eng::Behaviour {
public:
    eng::ObjectRef page1;
    std::vector<eng::ObjectRef> Levels;
    eng::ObjectRef backButton, nextButton;
    eng::ObjectRef loading;
    int pageNo = 0;
    int levelNum = 1;
    eng::ObjectRef lockDialog, lockDialogOkButton;

    void start() override;
    void update() override;
    void onDisable() override;

    static void describe(eng::TypeBuilder<LevelSelection>& t);

private:
    ButtonHit hit;
    eng::Ray myRay;
    int unlockLevelNum = 0;

    void buttonHandler();
    void startLevel(int level);
    void slideLockDialog(float y, bool in);
};
