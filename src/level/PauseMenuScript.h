#pragma once
#include "ui/SpriteButton.h"

#include "platform/core/Behaviour.h"

namespace eng {
template <class T> class TypeBuilder;
} // namespace eng
class LevelHud;

// The pause menu: main menu, restart and resume, the music-and-sounds
// switch and beside it the vibration switch, picked on press through the HUD camera. It polls the pointer every frame,
// so it works while the game's time stands still.
class PauseMenuScript : public eng::Behaviour {
public:
    static void describe(eng::TypeBuilder<PauseMenuScript>& t);

    eng::Ref<eng::Camera> HudCamera;

private:
    eng::Ref<LevelHud> hudScript;

public:
    eng::ObjectRef mainMenuButton, restartButton, resumeButton;
    eng::ObjectRef soundButton;     // shows "2D/Icons/SoundOn" or "2D/Icons/SoundOff"
    eng::ObjectRef vibrationButton; // shows "2D/Icons/VibrationOn" or "2D/Icons/VibrationOff"

private:
    ButtonHit hit;
    eng::Ray myRay;

public:
    void start() override;
    void update() override;

private:
    // Whether a button was hit there.
    bool press(glm::vec2 at);
    void menuHandler(const ButtonHit& h);
    void showSettings();
};
