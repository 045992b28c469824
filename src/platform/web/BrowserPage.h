#pragma once
#include <glm/vec2.hpp>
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
// Marks the canvas's cancelled touches (a call, a system gesture) as such,
// where SDL would report them as lifted. Call once SDL watches the canvas.
void watchTouchCancels();
// Shakes the phone for that long where the browser can (the Vibration API);
// false where it cannot.
bool vibrate(int milliseconds);
// Stops the page's sound output while it is hidden, and starts it again.
// The output exists from the first touch on; before, there is nothing to stop.
void suspendSound(bool suspended);

} // namespace eng::browser
