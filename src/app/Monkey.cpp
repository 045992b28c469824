/*
 * Plays at random by feeding gestures into the game's input, each slot holding one gesture that
 * lasts a number of frames. Every play call first lets the idle slots begin something, then moves
 * each slot on by a frame. Beginning feeds the press, key, axis or lost focus and notes it in the
 * slot; end reads that note to feed the matching release and clears the slot. The first slot does
 * the main play, the second only an extra finger in the touch profile, so the two can overlap.
 */
#include "app/Monkey.h"

#include "app/ScreenControls.h"
#include "platform/core/Runtime.h"
#include "platform/device/Device.h"

#include <cctype>
#include <iterator>

namespace app {

namespace {

// Keys pressed briefly: the game's keys, and a few it does not know.
constexpr eng::Key kKeys[] = {eng::keys::Up,
                              eng::keys::Down,
                              eng::keys::Left,
                              eng::keys::Right,
                              eng::keys::W,
                              eng::keys::A,
                              eng::keys::S,
                              eng::keys::D,
                              eng::keys::Space,
                              eng::keys::Return,
                              eng::keys::Return,
                              eng::keys::Tab,
                              eng::keys::C,
                              eng::keys::P,
                              eng::keys::H,
                              eng::keys::F3,
                              eng::keys::Backspace,
                              'q',
                              'z',
                              '1'};
// Keys held for a while: mostly the accelerator, so that the truck gets somewhere.
constexpr eng::Key kHeldKeys[] = {eng::keys::Up,   eng::keys::Up,    eng::keys::Up,   eng::keys::W,
                                  eng::keys::Left, eng::keys::Right, eng::keys::Down, eng::keys::Space};
// A level's scene: "Level" and its number.
bool inLevel(const eng::Runtime& runtime) {
    const std::string& name = runtime.sceneName();
    // The size check makes name[5] valid, and the digit check keeps out scenes such as
    // "LevelSelect". The cast is there because isdigit is undefined for negative chars.
    return name.size() > 5 && name.compare(0, 5, "Level") == 0 && std::isdigit(static_cast<unsigned char>(name[5]));
}

// A gesture stores an index into this table, so its beginning and its end name the same axis.
constexpr const char* kSticks[] = {"Horizontal", "Vertical", "TriggerRight", "TriggerLeft"};

} // namespace

void Monkey::play(eng::Runtime& runtime) {
    beginMain(runtime, slots_[0]);
    beginSecondFinger(runtime, slots_[1]);
    for (Gesture& g : slots_) advance(runtime, g);
}

glm::vec2 Monkey::anywhere(const eng::Runtime& runtime) {
    glm::vec2 screen = runtime.findService<eng::Device>()->screenSize();
    return {unit() * screen.x, unit() * screen.y};
}

// A control on the screen, a few pixels off its centre; anywhere when none.
glm::vec2 Monkey::target(const eng::Runtime& runtime) {
    auto controls = screenControls(runtime);
    if (controls.empty()) return anywhere(runtime);
    auto triedKey = [&](const ScreenControl& c) {
        return runtime.sceneName() + "/" + (c.object ? c.object->name() : std::string("(sdk)"));
    };
    // Of two controls drawn at random the less tried one wins, which spreads the play over the
    // screen: with a tried 3 times and b once, b is taken and its count becomes 2. Counts go by
    // scene and object name, so objects of the same name in a scene share one.
    const ScreenControl& a = controls[size_t(below(int(controls.size())))];
    const ScreenControl& b = controls[size_t(below(int(controls.size())))];
    const ScreenControl& chosen = tried_[triedKey(b)] < tried_[triedKey(a)] ? b : a;
    ++tried_[triedKey(chosen)];
    glm::vec2 jitter{unit() * 12.f - 6.f, unit() * 12.f - 6.f};
    return chosen.point + jitter;
}

void Monkey::beginPointer(eng::Runtime& runtime, Gesture& g, Kind kind, int pointer, int length) {
    g.kind = kind;
    g.pointer = pointer;
    g.length = length;
    g.from = below(5) == 0 ? anywhere(runtime) : target(runtime);
    g.to = below(2) == 0 ? anywhere(runtime) : target(runtime);
    runtime.service<eng::Input>().feedPointerDown(pointer, g.from);
}

void Monkey::beginMain(eng::Runtime& runtime, Gesture& g) {
    // An idle slot with a length is a pause: advance counts its frames, and the next gesture waits
    // until they are used up.
    if (g.kind != Kind::Idle || g.frame < g.length) return;
    ++gestures_;
    g = {};
    auto& input = runtime.service<eng::Input>();
    // The touch profile's main finger is 0, which leaves 1 for the second finger.
    const int pointer = input.profile() == eng::InputProfile::Touch ? 0 : -1;
    // Now and then a level gets one long drive with the key held for 3600 to 18000 frames, one to
    // five minutes at 60 a second. The scene is noted so that advance lets go once the level is
    // left.
    if (inLevel(runtime) && below(40) == 0) {
        g.kind = Kind::Key;
        g.key = eng::keys::Up;
        g.length = between(60 * 60, 300 * 60);
        g.scene = runtime.sceneName();
        input.feedKey(g.key, true);
        return;
    }
    // Out of 200 rolls, 110 give a short press, 10 a long one, 20 a drag, 30 a key, 4 Escape, 8 a
    // stick, 1 a loss of focus and the last 17 a pause.
    const int roll = below(200);
    if (roll < 110) beginPointer(runtime, g, Kind::Press, pointer, between(1, 8));
    else if (roll < 120) beginPointer(runtime, g, Kind::Press, pointer, between(30, 300));
    else if (roll < 140) beginPointer(runtime, g, Kind::Drag, pointer, between(5, 60));
    else if (roll < 170) {
        g.kind = Kind::Key;
        const bool held = below(3) == 0;
        g.key = held ? kHeldKeys[below(int(std::size(kHeldKeys)))] : kKeys[below(int(std::size(kKeys)))];
        g.length = held ? between(30, 600) : between(1, 10);
        input.feedKey(g.key, true);
    } else if (roll < 174) {
        g.kind = Kind::Key;
        g.key = eng::keys::Escape;
        g.length = below(4) == 0 ? between(30, 90) : between(1, 4);
        input.feedKey(g.key, true);
    } else if (roll < 182) {
        g.kind = Kind::Stick;
        g.stick = below(int(std::size(kSticks)));
        g.length = between(10, 240);
        input.feedAxis(kSticks[g.stick], unit() * 2.f - 1.f);
    } else if (roll < 183) {
        g.kind = Kind::Unfocus;
        g.length = between(1, 60);
        runtime.setFocus(false);
    } else {
        // The kind is still Idle from the reset above, so a length alone makes the pause.
        g.length = between(1, 40);
    }
}

// In the touch profile a second finger now and then holds a control for a
// while, over whatever the first one does.
void Monkey::beginSecondFinger(eng::Runtime& runtime, Gesture& g) {
    if (g.kind != Kind::Idle) return;
    if (runtime.service<eng::Input>().profile() != eng::InputProfile::Touch || below(240) != 0) return;
    g = {};
    beginPointer(runtime, g, Kind::Press, 1, between(20, 600));
    g.to = g.from;
}

void Monkey::advance(eng::Runtime& runtime, Gesture& g) {
    if (g.kind == Kind::Idle) {
        ++g.frame;
        return;
    }
    const bool sceneLeft = !g.scene.empty() && runtime.sceneName() != g.scene;
    // The count goes up before the test, so a gesture of length 1 begins and ends within the same
    // play call, and one of length 8 stays down over seven frames.
    if (++g.frame < g.length && !sceneLeft) {
        if (g.kind == Kind::Drag) {
            // A drag of length 5 is at 0.4 of its way on frame 2 and at 0.8 on frame 4; the
            // release in end supplies the final point.
            float t = float(g.frame) / float(g.length);
            runtime.service<eng::Input>().feedPointerMove(g.pointer, g.from + (g.to - g.from) * t);
        }
        return;
    }
    end(runtime, g);
}

// The slot holds the only record of what is down, so the release must be fed before it is cleared,
// or the key or pointer would stay held.
void Monkey::end(eng::Runtime& runtime, Gesture& g) {
    auto& input = runtime.service<eng::Input>();
    switch (g.kind) {
    case Kind::Press: input.feedPointerUp(g.pointer, g.from, below(20) == 0); break;
    case Kind::Drag: input.feedPointerUp(g.pointer, g.to); break;
    case Kind::Key: input.feedKey(g.key, false); break;
    case Kind::Stick: input.feedAxis(kSticks[g.stick], 0.f); break;
    case Kind::Unfocus: runtime.setFocus(true); break;
    case Kind::Idle: break;
    }
    g = {};
}

} // namespace app
