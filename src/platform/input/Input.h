#pragma once
#include "platform/core/Service.h"

#include <cstdint>
#include <functional>
#include <glm/vec2.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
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
constexpr Key A = 'a', D = 'd', S = 's', W = 'w', H = 'h', C = 'c', P = 'p', L = 'l', V = 'v', R = 'r';
// "space", "escape", "left", "a", "7", "f3", ...; empty for an unknown name.
std::optional<Key> fromName(std::string_view name);
} // namespace keys

enum class TouchPhase { Began, Moved, Stationary, Ended, Cancelled };

struct Touch {
    int fingerId = 0;
    glm::vec2 position{0.f};      // pixels, origin bottom left
    glm::vec2 deltaPosition{0.f}; // since the last frame
    TouchPhase phase = TouchPhase::Began;
};

// How the player's devices map onto the game: a phone (touches) or the
// desktop host (keyboard axes drive the truck). In both the mouse is the
// first finger while no touch screen has reported one.
enum class InputProfile { Touch, DesktopHost };

// Input as the game sees it, sampled once at the start of every frame from
// the events fed in since the last frame (by the window or by a script).
//
// Touches keep the order in which their fingers went down, so the index of a
// touch shifts down when an earlier finger lifts. An ended or cancelled touch
// is listed for one frame, then gone. Anything that goes down and up between
// two samples is still seen: down in one frame, up in the next (fingers, the
// mouse button and keys alike).
class Input : public Service {
public:
    Input() = default;
    explicit Input(Runtime&) {}
    ServicePhase phase() const override { return ServicePhase::Input; }

    // --- what scripts read ---
    int touchCount() const { return int(touches_.size()); }
    const Touch& touch(int i) const { return touches_.at(size_t(i)); }
    const std::vector<Touch>& touches() const { return touches_; }

    // The primary pointer: the mouse's left button, or the first finger that
    // went down while no other was pressing.
    glm::vec2 mousePosition() const { return mouse_; }
    bool mouseButton(int button) const;
    bool mouseButtonDown(int button) const;
    bool mouseButtonUp(int button) const;
    // The finger driving the primary pointer, or -1 (the mouse, or nothing).
    int primaryFinger() const { return primaryFinger_; }

    bool key(Key k) const { return held_.count(k) != 0 && !claimedKeys_.count(k); }
    bool keyDown(Key k) const { return pressed_.count(k) != 0 && !claimedKeys_.count(k); }
    bool keyUp(Key k) const { return released_.count(k) != 0 && !claimedKeys_.count(k); }
    bool backKeyDown() const { return keyDown(keys::Escape); }

    // "Horizontal" and "Vertical": -1 to 1. Keys ramp toward their value and
    // back to 0; a gamepad's stick (and, for "Vertical", its triggers) gives
    // its value directly; the larger of the two wins.
    float axis(const std::string& name) const;
    float axisRaw(const std::string& name) const;

    InputProfile profile() const { return profile_; }
    void setProfile(InputProfile p) { profile_ = p; }
    // True once a real touch screen has reported a finger; from then on the
    // mouse no longer acts as a finger in the touch profile.
    bool hasTouchScreen() const { return touchScreen_; }

    // --- what the window layer and scripted input feed in ---
    void feedKey(Key k, bool down);
    // A pointer: the mouse (id -1) or a finger of a touch screen (id >= 0).
    void feedPointerDown(int id, glm::vec2 pos);
    void feedPointerMove(int id, glm::vec2 pos);
    void feedPointerUp(int id, glm::vec2 pos, bool cancelled = false);
    // A gamepad: "Horizontal" and "Vertical" are the left stick (-1 to 1, up
    // positive), "TriggerRight" and "TriggerLeft" (0 to 1) drive "Vertical"
    // forward and back.
    void feedAxis(const std::string& name, float value);
    // Lets go of everything held, as when the window loses focus: keys are
    // released, fingers cancelled, the mouse button released, pads centred.
    void releaseAll();
    // Hides this frame's touches and pointer edges from the game: something
    // drawn over it (a dialog, a full-screen card) took them.
    void blockPointers();
    // Something drawn over the game took this press: the game sees nothing
    // more of it, held or released, until it has been let go. A finger id,
    // or kPrimary for the primary pointer (the finger driving it included).
    static constexpr int kPrimary = -1;
    void claimPointer(int id);
    void claimKey(Key k);

    // Small finger ids for a touch device's own finger ids, as phones number
    // them: the lowest id not in use. release frees the id for reuse.
    int fingerIdFor(int64_t deviceFinger, bool release = false);
    std::optional<int> knownFingerId(int64_t deviceFinger) const;

    // Feeders called at the start of every sample, before the events are
    // applied, with the frame's unscaled time (scripted input).
    using Source = std::function<void(Input&, float dt)>;
    void addSource(Source s) { sources_.push_back(std::move(s)); }

    void sampleInput(Runtime&) override;
    void focusChanged(Runtime&, bool hasFocus) override;
    void sample(float dt);

    // --- recording and playing back a stretch of play ---
    // One fed event, as a sample applies it.
    struct Event {
        enum Kind { KeyDown, KeyUp, PointerDown, PointerMove, PointerUp, PointerCancel, ReleaseAll } kind;
        int id = 0;
        Key key = 0;
        glm::vec2 pos{0.f};
    };
    // The gamepad's state, which feeds set at once rather than queue.
    struct Pad {
        float stickX = 0.f, stickY = 0.f, triggerLeft = 0.f, triggerRight = 0.f;
        bool operator==(const Pad&) const = default;
    };
    // Called by every sample with its frame time and the events it applied,
    // in order (a recording of the frame's input).
    using Recorder = std::function<void(float dt, const std::vector<Event>&)>;
    void setRecorder(Recorder r) { recorder_ = std::move(r); }
    void feed(const Event& e) { queue_.push_back(e); }
    const std::vector<Event>& fed() const { return queue_; }
    // Drops what the devices fed since the last sample: a source that plays
    // a recording calls it, so that only the recording reaches the game.
    void discardFed() { queue_.clear(); }
    Pad pad() const { return {stickX_, stickY_, triggerLeft_, triggerRight_}; }
    void setPad(const Pad& p);
    // The keys held, the keys' axes on their way and the pad: what a stretch
    // of play starts from, beyond its events. Put back, it holds the keys
    // again without a press or a release.
    struct Held {
        std::vector<Key> keys; // sorted
        float horizontal = 0.f, vertical = 0.f;
        Pad pad;
        bool operator==(const Held&) const = default;
    };
    Held held() const;
    void restoreHeld(const Held& h);

private:
    struct Finger {
        int id;
        glm::vec2 pos, lastPos;
        bool began = true, ended = false, cancelled = false;
        // Lifted in the frame it went down: ends at the next sample.
        bool endNext = false, cancelNext = false;
        glm::vec2 endPos{0.f};
    };
    Finger* activeFinger(int id);
    void startFrame();
    void apply(const Event& e);
    void applyKey(Key k, bool down);
    void applyPointer(const Event& e);
    void applyMouseButton(const Event& e);
    void applyFinger(int id, const Event& e);
    void applyReleaseAll();
    void buildTouches();
    void drivePrimaryFromFingers();
    float rampAxis(float current, float target, float dt) const;
    float padAxis(const std::string& name) const;
    float keysAxisRaw(const std::string& name) const;
    void hideClaimed();

    std::vector<Event> queue_;
    std::vector<Source> sources_;
    Recorder recorder_;
    std::vector<Finger> fingers_;
    std::vector<Touch> touches_;
    std::unordered_set<Key> held_, pressed_, released_, releaseNext_;
    std::unordered_map<int64_t, int> deviceFingers_;
    bool mouseHeld_ = false, mouseDown_ = false, mouseUp_ = false;
    bool mouseButtonHeld_ = false; // the physical button, desktop profile
    bool mouseReleaseNext_ = false;
    int primaryFinger_ = -1;
    glm::vec2 mouse_{0.f};
    InputProfile profile_ = InputProfile::DesktopHost;
    bool touchScreen_ = false;
    std::unordered_set<int> claimedFingers_;
    std::unordered_set<Key> claimedKeys_;
    bool primaryClaimed_ = false;
    float horizontal_ = 0.f, vertical_ = 0.f;
    float stickX_ = 0.f, stickY_ = 0.f, triggerLeft_ = 0.f, triggerRight_ = 0.f;
};

} // namespace eng
