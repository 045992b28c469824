// Generates the game's pictures, textures and sounds into one folder, which
// the game searches after its source assets. Run by the build.
#include "Output.h"
#include "Sounds.h"
#include "Sprites.h"
#include "Text.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR\n", argv[0]);
        return 2;
    }
    artgen::Text text;
    if (!text.load(ARTGEN_LATIN_FONT, ARTGEN_CJK_FONT)) {
        std::fprintf(stderr, "artgen: cannot load the font %s (install fonts-dejavu-core)\n", ARTGEN_LATIN_FONT);
        return 1;
    }
    artgen::Output out(argv[1]);
    out.removePrevious();
    artgen::makeSprites(out, text);
    artgen::makeTextures(out);
    for (const artgen::Sound& s : artgen::makeSounds()) out.wav(s.name, s.samples, s.loop);
    if (!out.writeManifest() || !out.ok()) return 1;
    return 0;
}
