/*
 * Starts, repeats and leaves levels from bound controls, and words the last result. play settles
 * the stored truck and level before loadLevel reads the level back to build the scene name;
 * restart goes straight to loadLevel and so repeats whatever level is stored.
 */
#include "menus/QuickPlay.h"

#include "platform/core/Runtime.h"
#include "platform/core/TypeBuilder.h"
#include "platform/render/UiText.h"
#include "platform/store/Store.h"
#include "state/GameKeys.h"

#include <string>

void QuickPlay::start() {
    if (!resultText) return;
    auto* text = resultText->getComponent<eng::UiText>();
    if (!text) return;
    eng::Store& s = store();
    // Any value not tested below, such as an empty one, leaves the label's text as it was.
    const std::string how = s.get(key::GameOver);
    if (how == "LevelComplete")
        text->text = "Level complete! +" + std::to_string(s.get(key::Earning)) + " cash, " +
                     std::to_string(s.get(key::TimeInt)) + " s left";
    else if (how == "TimeUp") text->text = "Time is up";
    else if (how == "Crash") text->text = "Crashed";
}

void QuickPlay::play() {
    eng::Store& s = store();
    // Truck numbers run from 1 to 4: a stored 0 or 5 becomes 1, a stored 3 stays.
    if (s.get(key::Truck) < 1 || s.get(key::Truck) > 4) s.set(key::Truck, 1);
    // Only the first level is built so far.
    s.set(key::Level, 1);
    loadLevel();
}

void QuickPlay::restart() {
    loadLevel();
}

void QuickPlay::mainMenu() {
    runtime().requestLoad("Main Menu");
}

void QuickPlay::loadLevel() {
    if (Loading) Loading->setActive(true);
    runtime().requestLoad("Level" + std::to_string(store().get(key::Level)));
}

void QuickPlay::describe(eng::TypeBuilder<QuickPlay>& t) {
    t.field("Loading", &QuickPlay::Loading)
        .field("resultText", &QuickPlay::resultText)
        .field("enabled", &QuickPlay::enabled)
        .op("play", &QuickPlay::play)
        .op("restart", &QuickPlay::restart)
        .op("mainMenu", &QuickPlay::mainMenu);
}

ENG_REGISTER_COMPONENT(QuickPlay, "QuickPlay");
