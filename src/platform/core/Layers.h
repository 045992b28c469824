#pragma once
#include <string>

namespace eng {

// Layer numbers that the game's scenes name. Which layers meet is the
// physics world's layer matrix.
namespace layers {
constexpr int Default = 0;
constexpr int TransparentFX = 1;
constexpr int IgnoreRaycast = 2;
constexpr int Water = 4;
constexpr int UI = 5;
constexpr int Hud = 8;        // HUD and menu sprite buttons: meet nothing
constexpr int Vehicle = 9;    // the player's truck and other driven bodies
constexpr int Traffic = 10;   // traffic cars
constexpr int Route = 11;     // traffic route markers: met only by traffic
constexpr int Objective = 12; // objective targets: met only by what must reach them
constexpr int Marker = 13;    // ground markers that only rays find, such as the start line
constexpr int Count = 32;
} // namespace layers

// The layer of a name as scenes write it, or -1.
int layerFromName(const std::string& name);
const char* layerName(int layer);

} // namespace eng
