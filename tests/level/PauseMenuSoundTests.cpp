/*
 * Opens the pause menu in a touch-driven level and taps its sound button twice, off and then on
 * again. After each tap the stored setting, the audio service and the button's picture must agree,
 * and the menu must still be there.
 */
#include "support/HudTestSupport.h"

#include "level/LevelHud.h"

#include "platform/audio/Audio.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/store/Store.h"
#include "state/GameKeys.h"

#include <gtest/gtest.h>

namespace {

TEST(PauseMenu, TheSoundSwitchIsSavedAndSilencesTheGame) {
    auto rt = hud_test::touchRuntime("DuskDrive");
    testing_support::runFrames(*rt, 3);
    rt->find("Hud/Hud Camera")->getComponent<LevelHud>()->pauseFunction();
    rt->frame(1.f / 60.f);
    hud_test::Fingers f{*rt};
    glm::vec2 button = hud_test::screenOf(*rt, "Hud/Pause Menu/Sound Button", "Hud/Hud Camera");
    auto* sprite = rt->find("Hud/Pause Menu/Sound Button")->getComponent<eng::SpriteRenderer>();
    eng::Store& s = rt->service<eng::Store>();
    EXPECT_EQ(sprite->sprite, "2D/Icons/SoundOn");
    for (bool on : {false, true}) {
        f.tap(1, button);
        // The stored value is inverted: 1 stands for silence and 0 for sound.
        EXPECT_EQ(s.get(key::Sound), on ? 0 : 1);
        EXPECT_EQ(rt->service<eng::Audio>().muted(), !on);
        EXPECT_EQ(sprite->sprite, on ? "2D/Icons/SoundOn" : "2D/Icons/SoundOff");
        EXPECT_TRUE(rt->find("Hud/Pause Menu")) << "the menu stays open";
    }
}

} // namespace
