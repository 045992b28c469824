#pragma once
#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
    bool headless = false;
    std::string scene;     // empty: the splash scene
    long long frames = -1; // -1: until quit
    unsigned long long seed = 1;
    std::string dataDir; // empty: $XDG_DATA_HOME/trundlo
    bool fullscreen = false;
    int width = 1280, height = 720;
    std::string screenshot;                   // write the last frame to this PNG
    std::string profile;                      // "touch" or "desktop"
    std::string script;                       // scripted input file
    std::vector<std::string> assetDirs;       // searched before the game's own assets
    std::string benchReport;                  // measure the run and write the figures here
    int fpsCap = 60;                          // frames a second where vsync is missing; 0: no cap
    float renderScale = 0.f;                  // of the 3D view's size, fixed; 0: not given
    bool adaptiveScale = false;               // --render-scale auto: the scale follows the frame time
    std::optional<unsigned long long> monkey; // random play with this seed (headless)
    bool fixedTime = false;                   // every frame 1/60 s of game time, whatever the clock
    bool help = false;
};

// Parses the command line; on a bad argument returns nothing and sets error.
std::optional<Options> parseCommandLine(int argc, char** argv, std::string& error);
const char* usage();

} // namespace app
