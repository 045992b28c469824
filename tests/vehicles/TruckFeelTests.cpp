/*
 * Plays the dusk level through its real inputs, by fingers on HUD buttons, keys or the mouse, and
 * checks what the player would hear and see: horn, head lights, engine pitch and gear picture.
 * Dusk loads the level and runs it until the store says driving has begun, so each test starts
 * with the truck under control. Input is fed first and takes effect in the frames run after it,
 * which is why nearly every check follows at least one frame. Sounds are judged by the clips the
 * audio service reports, not by the components' own state.
 */
#include "support/HudTestSupport.h"

#include "level/LevelHud.h"
#include "vehicles/DriveScript.h"
#include "vehicles/EngineSound.h"

#include "platform/audio/Audio.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/store/Store.h"
#include "state/GameKeys.h"

#include <gtest/gtest.h>

#include <algorithm>

using hud_test::Fingers;
using hud_test::screenOf;

namespace {

// The dusk fixture: one truck of the game's own, the game's HUD, a road.
struct Dusk {
    std::unique_ptr<eng::Runtime> rt;
    // The profile chooses between touch and desktop input for the whole run.
    explicit Dusk(eng::InputProfile profile = eng::InputProfile::Touch) {
        rt = hud_test::touchRuntime("DuskDrive");
        rt->service<eng::Input>().setProfile(profile);
        // The look at the load, then driving.
        for (int i = 0; i < 600 && store().get(key::selection) == 0; ++i) rt->frame(1.f / 60.f);
        // One more frame lets the components run once with the new value.
        testing_support::runFrames(*rt, 1);
    }
    eng::Store& store() { return rt->service<eng::Store>(); }
    DriveScript* truck() { return rt->find("Truck1")->getComponent<DriveScript>(); }
    LevelHud* hud() { return rt->find("Hud/Hud Camera")->getComponent<LevelHud>(); }
    // Works out where the button appears through the HUD camera, so the tests keep working if the
    // layout moves.
    glm::vec2 at(const std::string& button) { return screenOf(*rt, "Hud/Controls/" + button, "Hud/Hud Camera"); }
    bool hornSounds() {
        auto clips = rt->service<eng::Audio>().playingClips();
        return std::find(clips.begin(), clips.end(), "Audio/horn") != clips.end();
    }
    // Uses findAny because the lights object is inactive while the lights are off, and that state
    // has to be readable too.
    bool headLightsOn() { return rt->findAny("Truck1/Head Lights")->activeSelf(); }
};

TEST(Horn, SoundsOnlyWhileHeldAndAllowed) {
    Dusk d;
    Fingers f{*d.rt};
    // The horn depends on two things, the finger and this key; the test makes sure of the key
    // first, so that silence below is down to the finger.
    ASSERT_EQ(d.store().get(key::hornStart), 1);
    EXPECT_FALSE(d.hornSounds());
    f.down(1, d.at("Horn"));
    f.frame();
    EXPECT_TRUE(d.hornSounds());
    f.frame(30);
    EXPECT_TRUE(d.hornSounds()) << "held: it goes on";
    f.up(1, d.at("Horn"));
    f.frame();
    EXPECT_FALSE(d.hornSounds());
    // Not while the truck is out of the player's hands.
    d.store().set(key::hornStart, 0);
    f.down(1, d.at("Horn"));
    f.frame(5);
    EXPECT_FALSE(d.hornSounds());
    // The finger has stayed down since the last press, so sound here shows that the horn follows
    // the held state and does not wait for a new press.
    d.store().set(key::hornStart, 1);
    f.frame();
    EXPECT_TRUE(d.hornSounds()) << "allowed again while still held";
    d.store().set(key::hornStart, 0);
    f.frame();
    EXPECT_FALSE(d.hornSounds()) << "stops when no longer allowed";
}

TEST(Horn, TheDesktopKeyHSoundsItWhileHeld) {
    Dusk d(eng::InputProfile::DesktopHost);
    auto& in = d.rt->service<eng::Input>();
    in.feedKey(eng::keys::H, true);
    // A key counts as down until the matching false is fed, so the ten frames are one long press.
    testing_support::runFrames(*d.rt, 10);
    EXPECT_TRUE(d.hornSounds());
    in.feedKey(eng::keys::H, false);
    testing_support::runFrames(*d.rt, 1);
    EXPECT_FALSE(d.hornSounds());
}

TEST(HeadLights, TheLightButtonAndTheKeyLToggleThem) {
    Dusk d;
    Fingers f{*d.rt};
    EXPECT_FALSE(d.headLightsOn());
    f.tap(1, d.at("Light"));
    EXPECT_TRUE(d.headLightsOn());
    // The HUD's own state must agree with the lights on the truck.
    EXPECT_EQ(d.hud()->lightState(), 1);
    f.tap(1, d.at("Light"));
    EXPECT_FALSE(d.headLightsOn());

    // A second level of its own with the desktop profile, so the taps above have no bearing on it.
    Dusk desk(eng::InputProfile::DesktopHost);
    auto& in = desk.rt->service<eng::Input>();
    in.feedKey(eng::keys::L, true);
    testing_support::runFrames(*desk.rt, 1);
    // The key is let go before the check: the lights must stay on, which tells a toggle from a
    // light that burns while the key is held.
    in.feedKey(eng::keys::L, false);
    testing_support::runFrames(*desk.rt, 1);
    EXPECT_TRUE(desk.headLightsOn());
}

TEST(EngineNote, PitchRisesWithSpeedAndTheGearStartsTheEngine) {
    Dusk d;
    Fingers f{*d.rt};
    auto* engine = d.rt->find("Truck1")->getComponent<EngineSound>();
    auto& audio = d.rt->service<eng::Audio>();
    EXPECT_EQ(audio.playCount("Audio/engineStart"), 0);
    float idle = engine->currentPitch();
    EXPECT_NEAR(idle, engine->idlePitch, 0.01f);
    f.tap(1, d.at("Driving/Gear Button"));
    f.frame(); // the truck hears of the gear in the frame after the HUD set it
    EXPECT_EQ(audio.playCount("Audio/engineStart"), 1) << "the first gear starts the engine";
    f.down(1, d.at("Driving/Race Pedal"));
    // Each second is compared with the one before, not with idle, so a pitch that levels off or
    // drops on the way up fails the test.
    float last = idle;
    for (int second = 0; second < 6; ++second) {
        f.frame(60);
        float now = engine->currentPitch();
        EXPECT_GT(now, last) << "second " << second << " at " << d.truck()->speedKmh;
        last = now;
    }
    // Small steps up would satisfy the loop; this asks for a rise that can be heard.
    EXPECT_GT(last, idle * 1.8f);
    // The gear goes round forward, reverse, neutral, so three taps from forward lead back to it.
    // The play count is a running total, so a second start would show as 2.
    f.tap(1, d.at("Driving/Gear Button")); // reverse
    f.tap(1, d.at("Driving/Gear Button")); // neutral
    f.tap(1, d.at("Driving/Gear Button")); // forward again
    f.frame();
    EXPECT_EQ(audio.playCount("Audio/engineStart"), 1) << "only the first engagement";
}

} // namespace

namespace {

TEST(DesktopControls, TheMouseWorksThePedalsAndTheGearShowsWhereTheKeysDrive) {
    Dusk d(eng::InputProfile::DesktopHost);
    d.rt->service<eng::Device>().setPlatformCode(eng::platform::DesktopHost);
    // The truck was loaded before the device code changed, so its own copy of the platform is set
    // as well.
    d.truck()->Platform = eng::platform::DesktopHost;
    auto& in = d.rt->service<eng::Input>();
    // Looks the sprite up afresh at each call, since the HUD changes it between the checks.
    auto gearSprite = [&] {
        return d.rt->find("Hud/Controls/Driving/Gear Button")->getComponent<eng::SpriteRenderer>()->sprite;
    };
    // Gear2 is the picture before any key is pressed, Gear1 stands for forward and Gear3 for
    // reverse.
    EXPECT_EQ(gearSprite(), "2D/GamePlay/Gear2");
    in.feedKey(eng::keys::Up, true);
    testing_support::runFrames(*d.rt, 2);
    EXPECT_EQ(gearSprite(), "2D/GamePlay/Gear1") << "the keys drive forward";
    EXPECT_GT(d.truck()->power, 0.f);
    in.feedKey(eng::keys::Up, false);
    testing_support::runFrames(*d.rt, 30);
    EXPECT_EQ(gearSprite(), "2D/GamePlay/Gear1") << "it keeps showing the last direction";

    // The mouse on the race pedal drives the way the gear shows.
    glm::vec2 gas = d.at("Driving/Race Pedal");
    // The id -1 is the mouse here, and the same id has to be given when the button is released.
    in.feedPointerDown(-1, gas);
    testing_support::runFrames(*d.rt, 2);
    // The pedal is all or nothing: exactly 1 while pressed and 0 a frame after the release.
    EXPECT_EQ(d.truck()->accelerator, 1.f);
    EXPECT_GT(d.truck()->power, 0.f) << "the keys, unused, leave the pedal's drive";
    in.feedPointerUp(-1, gas);
    testing_support::runFrames(*d.rt, 1);
    EXPECT_EQ(d.truck()->accelerator, 0.f);

    glm::vec2 brake = d.at("Driving/Brake Pedal");
    in.feedPointerDown(-1, brake);
    testing_support::runFrames(*d.rt, 2);
    EXPECT_GT(d.truck()->brake, 0.f) << "the mouse brakes too";
    in.feedPointerUp(-1, brake);
    testing_support::runFrames(*d.rt, 1);
    EXPECT_EQ(d.truck()->brake, 0.f);

    in.feedKey(eng::keys::Down, true);
    testing_support::runFrames(*d.rt, 2);
    EXPECT_EQ(gearSprite(), "2D/GamePlay/Gear3") << "and backwards";
}

} // namespace
