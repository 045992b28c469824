#pragma once

namespace eng {
class Runtime;
class Store;
} // namespace eng

// The player's vibration switch, beside the sound switch: kept in the key
// "Vibration" and applied to the device's jolts (a pad's rumble, the phone's
// vibration) on crashes and hard landings.
class VibrationSetting {
public:
    static bool on(const eng::Store& store);
    // Makes the device follow the saved setting.
    static void apply(eng::Runtime& runtime);
    // Flips the setting, saves it and applies it; returns the new state.
    static bool toggle(eng::Runtime& runtime);
};
