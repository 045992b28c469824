#pragma once
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <optional>
#include <string>

namespace eng::browser {

// The page around the game's canvas.

// Sends the page to a link; a mailto: link opens the browser's mail handler.
void openLink(const std::string& url);
// The canvas's size in CSS pixels, as the page's style lays it out.
glm::ivec2 canvasCssSize();
// The share of the game's files on hand, 0 to 1, as the page fetches those
// its first screen did not need; 1 when the page fetches none.
float contentShare();
// The same for the levels' files, which the page fetches behind the main menu.
float levelsShare();
// Asks the page to show how far the levels' files are while the game waits for them.
void showLevelsWait();
// Marks the canvas's cancelled touches (a call, a system gesture) as such,
// where SDL would report them as lifted. Call once SDL watches the canvas.
void watchTouchCancels();
// Shakes the phone for that long where the browser can (the Vibration API);
// false where it cannot.
bool vibrate(int milliseconds);
// Stops the page's sound output while it is hidden, and starts it again.
// The output exists from the first touch on; before, there is nothing to stop.
void suspendSound(bool suspended);

// What the page's script sees of the phone and the canvas.
struct PageState {
    bool upright = false;      // a phone held upright: the game is only shown sideways
    bool graphicsLost = false; // the browser took the canvas's WebGL context away
    glm::vec4 safeInset{0.f};  // CSS pixels the notch and home bar cover: left, bottom, right, top
};
PageState pageState();
// Tells the page whether a level is being played, so that it keeps the
// screen awake meanwhile (and lets it sleep in menus and pauses).
void setLevelPlaying(bool playing);
// Tells the page that the game saved after its graphics were lost: once the
// save is stored, the page may start the game again.
void graphicsLossSaved();

// Steering by tilting the phone like a wheel, from the page's device
// orientation events. Turned on, the page asks for the sensor where the
// browser wants a permission (on the next tap, as it wants a gesture) and
// takes the way the phone is held then as straight ahead.
void setTiltSteering(bool on);
// Takes the way the phone is held now as straight ahead (a level's start).
void calibrateTilt();
// The steering the tilt gives, -1 (full left) to 1 (full right); empty
// while tilt is off or the sensor has said nothing yet.
std::optional<float> tiltSteering();

} // namespace eng::browser
