#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/SceneObject.h"

namespace eng {
template <class T> class TypeBuilder;
}

// The front end's way through the game until the level selection, truck
// selection and results screens exist: play starts the chosen level with the
// chosen truck, falling back to level 1 and truck 1 so the player always has
// a truck; restart and mainMenu leave the plain results scene; resultText, when
// set, shows how the last level ended.
class QuickPlay : public eng::Behaviour {
public:
    eng::ObjectRef Loading;    // shown while the level loads
    eng::ObjectRef resultText; // an object with a UiText

    void start() override;
    void play();
    void restart();
    void mainMenu();

    static void describe(eng::TypeBuilder<QuickPlay>& t);

private:
    void loadLevel();
};
