#pragma once

namespace eng {
class Runtime;
}

namespace app {

// Read-only looks into the running game for the page's tests, callable from
// the page's JavaScript (Module._trundlo_probe, Module._trundlo_screen_point;
// both return JSON text). They change nothing in the game.
class WebProbe {
public:
    // The game to look into; nullptr before it started.
    static void attach(eng::Runtime* runtime);
    // {"scene", "frame", "truck": {"x", "y", "z", "heading"} or null,
    //  "store": {key: value}, "unsaved": the store has changes not yet written,
    //  "timeScale": the game's time scale (0 while paused),
    //  "sound": {"open": the device opened, "clips": the clips playing},
    //  "drawable": [width, height] of the window in pixels,
    //  "renderScale": the share of the screen the 3D view draws at,
    //  "tilt": the steering the phone's tilt gives, -1..1, or null while tilt steering is off,
    //  "sdkModal": a card or dialog of the SDK covers the game,
    //  "sdkClose": where to press to close the SDK's card in front, or null}.
    static const char* probe();
    // Where on the canvas a named object is, in CSS pixels from its top left:
    // the centre of a screen-space button or of the steering wheel (with its
    // radius as a third number), else the object's position seen by the last
    // camera drawing its layer. "null" when there is none.
    static const char* screenPoint(const char* name);
};

} // namespace app
