// The browser's entry point: main() returns at once and the page's animation
// frames run the game from then on.
#include "app/CommandLine.h"
#include "app/web/WebGame.h"
#include "app/web/WebProbe.h"

#include <cstdio>
#include <emscripten.h>

namespace {
app::WebGame* game = nullptr; // lives as long as the page

void animationFrame(void*) {
    game->animationFrame();
    app::WebProbe::attach(game->runtime());
}
} // namespace

int main(int argc, char** argv) {
    std::string error;
    auto options = app::parseCommandLine(argc, argv, error);
    if (!options) {
        std::fprintf(stderr, "trundlo: %s\n", error.c_str());
        return 2;
    }
    game = new app::WebGame(*options);
    emscripten_set_main_loop_arg(animationFrame, nullptr, 0, false);
    return 0;
}
