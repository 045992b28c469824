#pragma once
#include <glm/vec2.hpp>
#include <string>

namespace eng::browser {

// The page around the game's canvas.

// Sends the page to a link; a mailto: link opens the browser's mail handler.
void openLink(const std::string& url);
// The canvas's size in CSS pixels, as the page's style lays it out.
glm::ivec2 canvasCssSize();

} // namespace eng::browser
