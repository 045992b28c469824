/*
 * Translates between layer names and numbers by scanning one table, with exact, case-sensitive
 * matches.
 */
#include "platform/core/Layers.h"

namespace eng {

namespace {
struct Named {
    const char* name;
    int layer;
};
// Order matters where a number has two names: both spellings read as layer 2, but layerName
// returns the first. A number without a row, such as 3, gives an empty string.
constexpr Named kLayers[] = {
    {"Default", layers::Default},
    {"TransparentFX", layers::TransparentFX},
    {"IgnoreRaycast", layers::IgnoreRaycast},
    {"Ignore Raycast", layers::IgnoreRaycast},
    {"Water", layers::Water},
    {"UI", layers::UI},
    {"Hud", layers::Hud},
    {"Vehicle", layers::Vehicle},
    {"Traffic", layers::Traffic},
    {"Route", layers::Route},
    {"Objective", layers::Objective},
    {"Marker", layers::Marker},
};
} // namespace

int layerFromName(const std::string& name) {
    for (auto& l : kLayers)
        if (name == l.name) return l.layer;
    return -1;
}

const char* layerName(int layer) {
    for (auto& l : kLayers)
        if (l.layer == layer) return l.name;
    return "";
}

} // namespace eng
