#pragma once
#include "app/CommandLine.h"

#include <memory>
#include <string>

namespace eng {
class Renderer;
class Runtime;
} // namespace eng

namespace app {

constexpr const char* kSplashScene = "Splash";

// The user's data folder: --data-dir, else $XDG_DATA_HOME/trundlo, else
// ~/.local/share/trundlo. Created when missing.
std::string dataDirectory(const Options& options);

// A runtime with the game's services set up as the options say.
std::unique_ptr<eng::Runtime> makeRuntime(const Options& options);

// The command line's render scale, else the saved setting, else full size to
// start with; a machine of few cores, whose rasteriser has few threads, gets a
// smaller shadow map. True when the scale is to follow the frame time: neither
// the command line nor the setting fixed it (or the command line said auto).
bool applyGraphicsSettings(eng::Runtime& runtime, eng::Renderer& renderer, const Options& options);

// Runs the game: in a window, or with --headless without one; returns the process exit code.
int runGame(const Options& options);
// Fixed frame time, no window, nothing drawn.
int runHeadless(eng::Runtime& runtime, const Options& options);
// --monkey: random play from the first scene for --frames frames at a fixed
// frame time, the game started again whenever it quits; prints what the run
// found and returns non-zero when it found a fault (see MonkeyWatch).
int runMonkey(const Options& options);
// A window with vsync (else held to --fps-cap) and real frame time; with
// --screenshot, fixed frame time and the last of --frames frames written to
// the PNG; with --bench-report, fixed frame time, no vsync and no cap.
int runWindowed(eng::Runtime& runtime, const Options& options);

} // namespace app
