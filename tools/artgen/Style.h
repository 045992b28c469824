#pragma once
#include "Canvas.h"
#include "Text.h"

#include <string>

namespace artgen {

// The one look of the game: flat colours, a dark ink outline around every
// shape, rounded corners, a darker lip under anything that can be pressed.
namespace palette {
inline const Color ink = hex(0x1E2533);
inline const Color white = hex(0xFFFFFF);
inline const Color orange = hex(0xFF8C1A);
inline const Color green = hex(0x2EBD59);
inline const Color red = hex(0xE5383B);
inline const Color blue = hex(0x2F80ED);
inline const Color yellow = hex(0xFFD23F);
inline const Color navy = hex(0x24324A);
inline const Color slate = hex(0x3A4A66);
inline const Color light = hex(0xEEF2F7);
inline const Color grey = hex(0x5B6577);
inline const Color metal = hex(0x3C4350);
} // namespace palette

// Simple icons as shapes centred on (cx, cy) in a box of size s.
Shape glyph(const std::string& name, float cx, float cy, float s);

// A round button with a glyph (none for ""); pressed buttons sit lower, without the lip.
void roundButton(Canvas& c, float cx, float cy, float r, Color base, const std::string& glyphName, bool pressed);
// A wide button with a label.
void labelButton(Canvas& c, const Text& text, float x, float y, float w, float h, Color base, const std::string& label,
                 bool pressed);
// A dialog panel, with a coloured title band when the title is not empty.
void panel(Canvas& c, const Text& text, float x, float y, float w, float h, const std::string& title,
           Color band = palette::orange);
// A side view of a truck, its wheels resting on y = ground. style 0..3 are
// the four models (cab-over box, long-nose box, tanker, tipper).
void truckSide(Canvas& c, float x, float ground, float scale, int style, Color body, Color cargo);
// Sky, hills and a road receding to the horizon, for pictures of levels.
void landscape(Canvas& c, int theme, int variant);

} // namespace artgen
