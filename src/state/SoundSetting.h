#pragma once

namespace eng {
class Runtime;
class Store;
} // namespace eng

// The player's music-and-sounds switch, kept in the key "Sound" and applied
// to the audio output: every menu that offers the switch goes through here.
class SoundSetting {
public:
    static bool on(const eng::Store& store);
    // Makes the audio output follow the saved setting.
    static void apply(eng::Runtime& runtime);
    // Flips the setting, saves it and applies it; returns the new state.
    static bool toggle(eng::Runtime& runtime);
};
