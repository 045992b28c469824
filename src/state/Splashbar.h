#pragma once
#include "platform/core/Behaviour.h"

namespace eng {
template <class T> class TypeBuilder;
}

// The first scene's script: shows the splash, then moves on to the main menu
// after 6 s of game time.
class Splashbar : public eng::Behaviour {
public:
    static constexpr float kSplashSeconds = 6.f;

    void start() override;
    // Loads "Main Menu" (after the current frame).
    void splash();

    static void describe(eng::TypeBuilder<Splashbar>& t);
};
