#pragma once
#include "platform/core/Behaviour.h"

namespace eng {
template <class T> class TypeBuilder;
}

// The first scene's script: shows the splash, then moves on to the main menu
// after 6 s of game time, or at a tap. While the game's files are still
// arriving (a browser page fetching them behind its first screen) the splash
// shows how far they are and ends as soon as they are all in.
class Splashbar : public eng::Behaviour {
public:
    static constexpr float kSplashSeconds = 6.f;

    void start() override;
    void update() override;
    // Loads "Main Menu" (after the current frame) once the files are in.
    void splash();

    static void describe(eng::TypeBuilder<Splashbar>& t);

private:
    void showFetching(float share);
    void leave();
    bool fetching_ = false; // files were still arriving during the splash
    bool due_ = false;      // its time is up, or a tap asked to skip it
    bool left_ = false;
};
