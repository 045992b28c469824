#pragma once
#include "Output.h"
#include "Text.h"

namespace artgen {

// Every picture of the game, by resource path.
void makeSprites(Output& out, const Text& text);
// Tileable surface textures for the world.
void makeTextures(Output& out);

} // namespace artgen
