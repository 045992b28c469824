#pragma once

namespace app {

// SIGTERM and SIGINT, caught so that a run without a window (where nothing
// turns them into a quit event) ends its frame loop and saves, instead of
// dying with its last changes unsaved.
class StopSignal {
public:
    // Catches both from now on.
    static void install();
    // The signal that asked to stop, or 0.
    static int received();
};

} // namespace app
