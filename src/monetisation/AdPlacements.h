#pragma once
#include "monetisation/AdsMgr.h"

namespace eng {
class Runtime;
}

// The moments of play where advertising may come in. Screens name the
// moment; the one table in AdPlacements.cpp says which calls of the ad
// bridge it makes, so no screen speaks the bridge's vocabulary.
enum class AdMoment {
    PauseOpened,       // the level's pause menu opens
    PauseButtonTapped, // the pause button on the HUD itself, after PauseOpened
    PauseResumed,      // the level goes on from the pause menu
    PauseMenuButton,   // any button of the pause menu is pressed
    LevelLeftByPause,  // the pause menu leaves for the main menu or a restart
    FocusChanged,      // the level's window gains or loses focus
    ResultsShown,      // the results screen comes in
    ResultsLeft,       // the results screen leaves for another scene
    LevelSelectionShown,
    LevelSelectionHidden,
    LevelChosen, // an open level is started from the level selection
    PlayChosen,  // the main menu's PLAY goes to the level selection
};

namespace ads {
// Makes the moment's calls; shown and closed reach the bridge where the
// moment's call takes them (the resume's interstitial).
void at(eng::Runtime& rt, AdMoment moment, AdsMgr::Action shown = {}, AdsMgr::Action closed = {});
} // namespace ads
