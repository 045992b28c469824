#pragma once
#include "platform/device/Letterbox.h"

#include <SDL.h>
#include <glm/vec2.hpp>

namespace eng {

class Input;

// Turns one SDL event into Input feeds: keyboard, the mouse's left button
// (y flipped to a bottom-left origin), touch-screen fingers scaled to
// pixels, game controllers (left stick and triggers onto the axes, buttons
// onto keys) and their hot-plugging, and focus loss. windowPixels is the
// window's size in the coordinates of its mouse events. Mouse events that SDL
// makes up from touches (and touches made up from the mouse) are dropped so
// that a finger is not counted twice. The caller initialises
// SDL_INIT_GAMECONTROLLER for pads to arrive.
void feedSdlEvent(Input& input, const SDL_Event& event, glm::vec2 windowPixels);
// The same for a window whose drawable (its letterbox's window) may have
// more pixels than the window has coordinates (a high-density display) and
// may show the game in a band: positions are given in the band's pixels.
void feedSdlEvent(Input& input, const SDL_Event& event, glm::vec2 windowSize, const Letterbox& screen);

// SDL reports a finger the system took away (a call, a gesture of the
// system) as lifted. A platform that can tell marks that finger here before
// its lift is fed; the lift then arrives as a cancel, which releases what the
// finger held without acting as a press.
void markFingerCancelled(SDL_TouchID touch, SDL_FingerID finger);

// Rumbles every open game controller briefly; false when none could. Meant
// for Device::rumble.
bool rumbleGamepads();

} // namespace eng
