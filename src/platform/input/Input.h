#pragma once
#include "platform/core/Service.h"

#include <cstdint>
#include <glm/vec2.hpp>
#include <string>
#include <unordered_set>
#include <vector>

namespace eng {

// Key codes: printable keys are their lower-case character; the rest follow
// the usual desktop convention (the back key arrives as Escape, 27).
using Key = int32_t;
namespace keys {
constexpr Key Escape = 27, Space = 32, Return = 13, Backspace = 8, Tab = 9;
constexpr Key Right = 79 | (1 << 30), Left = 80 | (1 << 30), Down = 81 | (1 << 30), Up = 82 | (1 << 30);
constexpr Key F3 = 60 | (1 << 30), F12 = 69 | (1 << 30);
constexpr Key A = 'a', D = 'd', S = 's', W = 'w', H = 'h', C = 'c', P = 'p';
} // namespace keys

enum class TouchPhase { Began, Moved, Stationary, Ended, Cancelled };

struct Touch {
    int fingerId = 0;
    glm::vec2 position{0.f};      // pixels, origin bottom left
    glm::vec2 deltaPosition{0.f}; // since the last frame
    TouchPhase phase = TouchPhase::Began;
};

// How the player's devices map onto the game: a phone (touches; the mouse is
// the first finger) or the desktop host (keyboard axes drive the truck).
enum class InputProfile { Touch, DesktopHost };

// Input as the game sees it, sampled once at the start of every frame from
// the events fed in since the last frame (by the window or by a script).
class Input : public Service {
public:
    Input() = default;
    explicit Input(Runtime&) {}

    // --- what scripts read ---
    int touchCount() const { return int(touches_.size()); }
    const Touch& touch(int i) const { return touches_.at(size_t(i)); }
    const std::vector<Touch>& touches() const { return touches_; }

    glm::vec2 mousePosition() const { return mouse_; }
    bool mouseButton(int button) const;
    bool mouseButtonDown(int button) const;
    bool mouseButtonUp(int button) const;

    bool key(Key k) const { return held_.count(k) != 0; }
    bool keyDown(Key k) const { return pressed_.count(k) != 0; }
    bool keyUp(Key k) const { return released_.count(k) != 0; }
    bool backKeyDown() const { return keyDown(keys::Escape); }

    // "Horizontal" and "Vertical": -1 to 1, ramping like a keyboard axis.
    float axis(const std::string& name) const;
    float axisRaw(const std::string& name) const;

    InputProfile profile() const { return profile_; }
    void setProfile(InputProfile p) { profile_ = p; }

    // --- what the window layer and scripted input feed in ---
    void feedKey(Key k, bool down);
    // A pointer: the mouse (id -1) or a finger of a touch screen (id >= 0).
    void feedPointerDown(int id, glm::vec2 pos);
    void feedPointerMove(int id, glm::vec2 pos);
    void feedPointerUp(int id, glm::vec2 pos, bool cancelled = false);
    void feedAxis(const std::string& name, float value); // a gamepad's stick or trigger

    void sampleInput(Runtime&) override;
    void sample(float dt);

private:
    struct Event {
        enum Kind { KeyDown, KeyUp, PointerDown, PointerMove, PointerUp, PointerCancel } kind;
        int id = 0;
        Key key = 0;
        glm::vec2 pos{0.f};
    };
    struct Finger {
        int id;
        glm::vec2 pos, lastPos;
        bool began = true, ended = false, cancelled = false;
    };
    void applyPointer(const Event& e);
    float rampAxis(float current, float target, float dt) const;

    std::vector<Event> queue_;
    std::vector<Finger> fingers_;
    std::vector<Touch> touches_;
    std::unordered_set<Key> held_, pressed_, released_;
    bool mouseHeld_ = false, mouseDown_ = false, mouseUp_ = false;
    glm::vec2 mouse_{0.f};
    InputProfile profile_ = InputProfile::DesktopHost;
    float horizontal_ = 0.f, vertical_ = 0.f;
    float padHorizontal_ = 0.f, padVertical_ = 0.f;
};

} // namespace eng
