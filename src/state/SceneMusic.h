#pragma once
#include "platform/core/Behaviour.h"

#include <string>

namespace eng {
template <class T> class TypeBuilder;
}

// The music of a scene, asked for as the scene starts. Scenes that ask for
// the same clip share one playing track: the menu theme plays on from the
// splash through the menus without starting again. An empty clip (the
// results screen, whose sting is its own) stops the music.
class SceneMusic : public eng::Behaviour {
public:
    std::string clip;
    float volume = 0.5f;

    void start() override;

    static void describe(eng::TypeBuilder<SceneMusic>& t);
};
