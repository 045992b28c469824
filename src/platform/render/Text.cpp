/*
 * Turns anchor and alignment names into enum values by exact match, leaving the output untouched
 * when the name is unknown.
 */
#include "platform/render/Text.h"

namespace eng {

bool textAnchorFromName(const std::string& name, TextAnchor& out) {
    // The order must match TextAnchor, because the index is cast to it: "middleCenter" is entry 4.
    static const char* names[] = {"upperLeft",   "upperCenter", "upperRight",  "middleLeft", "middleCenter",
                                  "middleRight", "lowerLeft",   "lowerCenter", "lowerRight"};
    for (int i = 0; i < 9; ++i)
        if (name == names[i]) {
            out = TextAnchor(i);
            return true;
        }
    return false;
}

bool textAlignmentFromName(const std::string& name, TextAlignment& out) {
    if (name == "left") out = TextAlignment::Left;
    else if (name == "center") out = TextAlignment::Center;
    else if (name == "right") out = TextAlignment::Right;
    else return false;
    return true;
}

} // namespace eng
