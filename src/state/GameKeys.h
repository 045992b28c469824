#pragma once
#include "platform/store/StoreKey.h"

#include <cstdint>
#include <string>

// The game state keys: every value that scripts share through the store,
// with the type it is kept as. Read and write them as
//   store().get(key::Level);  store().set(key::cam, 0);
// "Time" holds two unrelated values under one key: the seconds left at the
// end of a level (TimeInt) and the free-cash timer's start moment (TimeText).
// Each reader of one meets the other's value as the default of its type.
namespace key {

using Int = eng::StoreKey<int32_t>;
using Float = eng::StoreKey<float>;
using Text = eng::StoreKey<std::string>;
// Values that live as long as the program runs, never in the save.
inline constexpr eng::KeyLifetime kSignal = eng::KeyLifetime::Session;

// Progress, kept for good.
inline constexpr Int Level{"Level"};                 // level played or about to be; 0 is free mode
inline constexpr Int UnlockedLevel{"UnlockedLevel"}; // career levels 1..this are open
inline constexpr Int TotalEarning{"TotalEarning"};   // the player's cash
inline constexpr Int Truck{"Truck"};                 // chosen truck model 1..4, 0 before any choice
inline constexpr Int Truck1{"Truck1"};               // 1: the first truck is owned
inline constexpr Int Truck2{"Truck2"};
inline constexpr Int Truck3{"Truck3"};
inline constexpr Int Truck4{"Truck4"};
inline constexpr Int ButtonEnabled{"ButtonEnabled"}; // 1 while the free-cash countdown runs
inline constexpr Text TimeText{"Time"};              // free-cash timer start, encoded date-time in digits

// Settings, kept for good.
inline constexpr Float RenderScale{"RenderScale"}; // fixed 3D view share, 0.25..1; 0: follows the frame

// The result of the level just played, for the results screen.
inline constexpr Int Earning{"Earning"};
inline constexpr Int TimeInt{"Time"};           // whole seconds left when the level was completed
inline constexpr Text GameOver{"GameOver"};     // "LevelComplete", "TimeUp" or "Crash"
inline constexpr Int star{"star"};              // star rating 0..3 of the level just played
inline constexpr Text crashCause{"CrashCause"}; // "Load" when a carried load hit the ground; read once

// Read, never written: they always give the default.
inline constexpr Int RateUs{"RateUs"};
inline constexpr Int Vehicle{"Vehicle"};
inline constexpr Float left{"left"};
inline constexpr Float right{"right"};

// Signals between the objects of a scene, in memory only: the save holds
// progress and settings. Old saves that carry them still load; their
// values there are never read.
inline constexpr Int cam{"cam", kSignal}; // follow camera view 0..3, 4 the event view, 5 the cab, 6 the high view
inline constexpr int kCabView = 5;        // the value of cam for the driver's view
inline constexpr int kHighView = 6;       // the value of cam for the view from far above
inline constexpr Int selection{"selection",
                               kSignal}; // 0 out of the player's hands, 1 driving, 2 driving after the hint
inline constexpr Int selectionOn{"selectionOn", kSignal}; // 1: the camera looks at the load
// The phone's tilt as steering, -1 (left) to 1 (right), written by the
// browser page before each frame while TiltSteering is on and the sensor
// has spoken; the steering input reads it in place of the wheel's turn.
inline constexpr Float tiltSteer{"tiltSteer", kSignal};
inline constexpr Int hornStart{"hornStart", kSignal};
inline constexpr Int shake{"shake", kSignal};               // 1: the camera shakes after an obstacle crash
inline constexpr Int pausetouch{"pausetouch", kSignal};     // 1: idle traffic and the menu truck stand still
inline constexpr Int stop{"stop", kSignal};                 // auto-driven truck: 1 drives, 0 stopped
inline constexpr Float Rotatespeed{"Rotatespeed", kSignal}; // degrees a drive wheel turned last frame

// Helicopter signals, in memory only as well.
inline constexpr Int upBtn{"upBtn", kSignal};         // 1: back to free physics
inline constexpr Int grab{"grab", kSignal};           // pick-up marker reached, hint pending
inline constexpr Int Drop{"Drop", kSignal};           // drop marker reached, hint pending
inline constexpr Int GreenSign{"GreenSign", kSignal}; // load hooked, hint pending
inline constexpr Int attached{"attached", kSignal};   // 1 for 2 s after hooking

// Settings of the player's own, beyond the game's original keys.
inline constexpr Int Sound{"Sound"};         // 0 (the default) plays music and sounds, 1 silences both
inline constexpr Int Vibration{"Vibration"}; // 0 (the default) gives jolts on crashes and hard landings, 1 none
inline constexpr Int TiltSteering{
    "TiltSteering"}; // 1: a phone's browser steers by tilting the phone; 0 (default): the wheel

// Free cash.
inline constexpr Int freeCash{"freeCash"};
inline constexpr Int FreeCashAdds{"FreeCashAdds"};

} // namespace key
