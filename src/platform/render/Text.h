#pragma once
#include <string>

namespace eng {

// Where a block of text sits relative to its point (world text) or rectangle (screen text).
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
// How the lines of a block line up with each other.
enum class TextAlignment { Left, Center, Right };

// Scene texts: "upperLeft" … "lowerRight"; "left", "center", "right". False on an unknown name.
bool textAnchorFromName(const std::string& name, TextAnchor& out);
bool textAlignmentFromName(const std::string& name, TextAlignment& out);

} // namespace eng
