#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/SceneObject.h"

namespace eng {
template <class T>
class TypeBuilder;
}

// The main menu's way into the career until the level and truck selection
// screens exist: starts the chosen level with the chosen truck, falling back
// to level 1 and truck 1 on a first run so the player always has a truck.
class QuickPlay : public eng::Behaviour {
public:
    eng::ObjectRef Loading; // shown while the level loads

    void play();

    static void describe(eng::TypeBuilder<QuickPlay>& t);
};
