#pragma once
#include "platform/input/Input.h"

#include <array>
#include <cstdint>
#include <glm/vec2.hpp>
#include <random>
#include <string>
#include <unordered_map>

namespace eng {
class Runtime;
}

namespace app {

// Random play for robustness runs: one gesture after another, each a tap, a
// long press or a drag of a pointer, a held key, the back key, a gamepad
// stick or a lost focus, now and then in a level a long drive (the
// accelerator held for minutes, so levels run to their end), with a second finger that now and then holds a
// control meanwhile (a pedal while the wheel turns). Most pointer gestures
// start on a control the scene shows (see screenControls), the less tried
// ones first, so that the game gets into its menus and levels. The same seed plays the same game.
class Monkey {
public:
    explicit Monkey(uint64_t seed) : random_(seed) {}

    // This frame's input, fed in before the frame runs, as the window's
    // events are.
    void play(eng::Runtime& runtime);
    // A monkey outlives the games it plays (one that quit is started
    // again): the next game starts with nothing held.
    void newGame() { slots_ = {}; }

    long long gestures() const { return gestures_; }

private:
    enum class Kind { Idle, Press, Drag, Key, Stick, Unfocus };
    struct Gesture {
        Kind kind = Kind::Idle;
        int frame = 0, length = 0;
        int pointer = -1;
        glm::vec2 from{0.f}, to{0.f};
        eng::Key key = 0;
        int stick = 0;
        std::string scene; // when set, the gesture ends once another scene is shown
    };

    void beginMain(eng::Runtime& runtime, Gesture& g);
    void beginSecondFinger(eng::Runtime& runtime, Gesture& g);
    void beginPointer(eng::Runtime& runtime, Gesture& g, Kind kind, int pointer, int length);
    void advance(eng::Runtime& runtime, Gesture& g);
    void end(eng::Runtime& runtime, Gesture& g);
    glm::vec2 target(const eng::Runtime& runtime);
    glm::vec2 anywhere(const eng::Runtime& runtime);
    int below(int n) { return int(random_() % uint64_t(n)); }
    int between(int lo, int hi) { return lo + below(hi - lo + 1); }
    float unit() { return float(random_() >> 40) * 0x1.0p-24f; }

    std::mt19937_64 random_;
    // How often each control was aimed at, by scene and object name: of two
    // controls drawn at random the less tried one is aimed at, so that a
    // screen's rarer buttons get their turn.
    std::unordered_map<std::string, int> tried_;
    std::array<Gesture, 2> slots_; // the main gesture, and the second finger's
    long long gestures_ = 0;
};

} // namespace app
