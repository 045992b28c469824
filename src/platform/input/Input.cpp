/*
 * Turns queued key and pointer events into one steady picture of the input per frame. The feed
 * calls append to queue_, except for the pad axes, which take effect at once; sample then lets the
 * sources feed, starts the frame, applies the queue in order, builds touches_ from fingers_, picks
 * the primary pointer, hides what was claimed and ramps the key axes. Press and release edges last
 * one frame because startFrame clears them. A press and release that arrive together are split
 * over two frames by flags that the next startFrame carries out.
 */
#include "platform/input/Input.h"

#include "platform/core/Runtime.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace eng {

std::optional<Key> keys::fromName(std::string_view name) {
    std::string n(name);
    std::transform(n.begin(), n.end(), n.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    static const std::unordered_map<std::string, Key> named = {
        {"escape", Escape}, {"esc", Escape},   {"back", Escape},         {"space", Space},
        {"return", Return}, {"enter", Return}, {"backspace", Backspace}, {"tab", Tab},
        {"right", Right},   {"left", Left},    {"down", Down},           {"up", Up},
        {"f3", F3},         {"f12", F12}};
    if (auto it = named.find(n); it != named.end()) return it->second;
    // A single character is its own key code once lowered, so "A" gives 97, the same as keys::A.
    if (n.size() == 1 &&
        (std::isalnum(static_cast<unsigned char>(n[0])) || std::ispunct(static_cast<unsigned char>(n[0]))))
        return Key(n[0]);
    return std::nullopt;
}

bool Input::mouseButton(int b) const {
    return b == 0 && mouseHeld_;
}
bool Input::mouseButtonDown(int b) const {
    return b == 0 && mouseDown_;
}
bool Input::mouseButtonUp(int b) const {
    return b == 0 && mouseUp_;
}

void Input::feedKey(Key k, bool down) {
    queue_.push_back({down ? Event::KeyDown : Event::KeyUp, 0, k, {}});
}
void Input::feedPointerDown(int id, glm::vec2 p) {
    queue_.push_back({Event::PointerDown, id, 0, p});
}
void Input::feedPointerMove(int id, glm::vec2 p) {
    queue_.push_back({Event::PointerMove, id, 0, p});
}
void Input::feedPointerUp(int id, glm::vec2 p, bool cancelled) {
    queue_.push_back({cancelled ? Event::PointerCancel : Event::PointerUp, id, 0, p});
}
Input::Held Input::held() const {
    Held h{{held_.begin(), held_.end()}, horizontal_, vertical_, pad()};
    // The set has no fixed order; sorting lets two equal states compare equal.
    std::sort(h.keys.begin(), h.keys.end());
    return h;
}

void Input::restoreHeld(const Held& h) {
    held_ = {h.keys.begin(), h.keys.end()};
    pressed_.clear();
    released_.clear();
    releaseNext_.clear();
    claimedKeys_.clear();
    // Restoring the ramped values too lets an axis go on from where it was instead of climbing
    // again from 0.
    horizontal_ = h.horizontal;
    vertical_ = h.vertical;
    setPad(h.pad);
}

void Input::releaseAll() {
    // Queued, so events fed earlier are applied first, while the device's finger ids are freed at
    // once.
    queue_.push_back({Event::ReleaseAll, 0, 0, {}});
    deviceFingers_.clear();
}

void Input::feedAxis(const std::string& name, float v) {
    // std::clamp would let a NaN through, and it would then spoil the axis comparisons.
    if (!std::isfinite(v)) v = 0.f;
    if (name == "Horizontal") stickX_ = std::clamp(v, -1.f, 1.f);
    else if (name == "Vertical") stickY_ = std::clamp(v, -1.f, 1.f);
    else if (name == "TriggerRight") triggerRight_ = std::clamp(v, 0.f, 1.f);
    else if (name == "TriggerLeft") triggerLeft_ = std::clamp(v, 0.f, 1.f);
}

void Input::setPad(const Pad& p) {
    feedAxis("Horizontal", p.stickX);
    feedAxis("Vertical", p.stickY);
    feedAxis("TriggerLeft", p.triggerLeft);
    feedAxis("TriggerRight", p.triggerRight);
}

// Device fingers 900 and 901 get ids 0 and 1; once 900 is released, the next new finger gets 0
// again. Releasing an unknown finger returns the lowest free id without storing it.
int Input::fingerIdFor(int64_t deviceFinger, bool release) {
    auto it = deviceFingers_.find(deviceFinger);
    int id;
    if (it != deviceFingers_.end()) {
        id = it->second;
    } else {
        id = 0;
        auto used = [&](int candidate) {
            return std::any_of(deviceFingers_.begin(), deviceFingers_.end(),
                               [&](const auto& kv) { return kv.second == candidate; });
        };
        while (used(id)) ++id;
        if (!release) deviceFingers_[deviceFinger] = id;
    }
    if (release) deviceFingers_.erase(deviceFinger);
    return id;
}

std::optional<int> Input::knownFingerId(int64_t deviceFinger) const {
    auto it = deviceFingers_.find(deviceFinger);
    if (it == deviceFingers_.end()) return std::nullopt;
    return it->second;
}

float Input::padAxis(const std::string& name) const {
    if (name == "Horizontal") return stickX_;
    if (name == "Vertical") {
        float triggers = triggerRight_ - triggerLeft_;
        // The stronger source wins and a tie goes to the stick: with the right trigger at 1, the
        // left at 0.25 and the stick at 0.5, the result is 0.75.
        return std::abs(stickY_) >= std::abs(triggers) ? stickY_ : triggers;
    }
    return 0.f;
}

float Input::keysAxisRaw(const std::string& name) const {
    // Opposite directions cancel to 0, and two keys for one direction still count once. Reading
    // through key() makes a claimed key count as let go.
    auto keyAxis = [&](Key neg1, Key neg2, Key pos1, Key pos2) {
        float v = 0.f;
        if (key(pos1) || key(pos2)) v += 1.f;
        if (key(neg1) || key(neg2)) v -= 1.f;
        return v;
    };
    if (name == "Horizontal") return keyAxis(keys::Left, keys::A, keys::Right, keys::D);
    if (name == "Vertical") return keyAxis(keys::Down, keys::S, keys::Up, keys::W);
    return 0.f;
}

float Input::axisRaw(const std::string& name) const {
    float keysValue = keysAxisRaw(name);
    float pad = padAxis(name);
    return std::abs(pad) > std::abs(keysValue) ? pad : keysValue;
}

float Input::axis(const std::string& name) const {
    float keysValue = name == "Horizontal" ? horizontal_ : name == "Vertical" ? vertical_ : 0.f;
    float pad = padAxis(name);
    return std::abs(pad) > std::abs(keysValue) ? pad : keysValue;
}

float Input::rampAxis(float current, float target, float dt) const {
    // Keys ramp toward their value at 3 units/s, fall back to 0 at 3 units/s
    // when let go, and snap through 0 when the direction reverses.
    constexpr float kSensitivity = 3.f, kGravity = 3.f;
    // The step is capped at the distance left, so the value cannot swing past 0: from 0.2 with dt
    // 0.1 the step is 0.3, and the result is 0.
    if (target == 0.f) {
        float step = kGravity * dt;
        return std::abs(current) <= step ? 0.f : current - std::copysign(step, current);
    }
    // Reversing from 0.6 toward -1 with dt 0.1 gives -0.3, not 0.3.
    if (current != 0.f && std::signbit(current) != std::signbit(target)) current = 0.f;
    float next = current + std::copysign(kSensitivity * dt, target);
    return std::clamp(next, -1.f, 1.f);
}

// Skips a finger that has ended or is due to end, so a new press under the same id gets its own
// entry and late moves do not disturb the old one.
Input::Finger* Input::activeFinger(int id) {
    for (auto& f : fingers_)
        if (f.id == id && !f.ended && !f.endNext) return &f;
    return nullptr;
}

void Input::applyKey(Key k, bool down) {
    if (down) {
        // A new press calls off a release still waiting for the next frame; the key then simply
        // stays held.
        releaseNext_.erase(k);
        // Key repeats find the key already in held_ and so make no second press edge.
        if (held_.insert(k).second) pressed_.insert(k);
        return;
    }
    if (!held_.count(k)) return;
    // Pressed in this very frame: it reads held for this frame, released the next.
    if (pressed_.count(k)) {
        releaseNext_.insert(k);
        return;
    }
    held_.erase(k);
    released_.insert(k);
}

void Input::applyMouseButton(const Event& e) {
    mouse_ = e.pos;
    switch (e.kind) {
    case Event::PointerDown:
        mouseReleaseNext_ = false;
        if (mouseButtonHeld_) return;
        mouseButtonHeld_ = true;
        mouseDown_ = true;
        break;
    case Event::PointerUp:
    case Event::PointerCancel:
        if (!mouseButtonHeld_) return;
        // mouseDown_ is still set only if the button went down in this sample, so the release
        // waits for the next one and the game sees the press held for a frame.
        if (mouseDown_) {
            mouseReleaseNext_ = true;
            return;
        }
        mouseButtonHeld_ = false;
        mouseUp_ = true;
        break;
    default: break;
    }
}

void Input::applyFinger(int id, const Event& e) {
    Finger* f = activeFinger(id);
    switch (e.kind) {
    case Event::PointerDown:
        if (!f) fingers_.push_back({id, e.pos, e.pos});
        break;
    case Event::PointerMove:
        if (f) f->pos = e.pos;
        break;
    case Event::PointerUp:
    case Event::PointerCancel:
        if (!f) break;
        // The finger went down in this sample: it keeps its position for the Began touch, and the
        // lift position waits in endPos. Down at x 10 and up at x 14 gives Began at 10, then Ended
        // at 14 with a delta of 4.
        if (f->began) {
            f->endNext = true;
            f->cancelNext = e.kind == Event::PointerCancel;
            f->endPos = e.pos;
        } else {
            f->pos = e.pos;
            f->ended = true;
            f->cancelled = e.kind == Event::PointerCancel;
        }
        break;
    default: break;
    }
}

void Input::applyPointer(const Event& e) {
    if (e.id >= 0) {
        touchScreen_ = true;
        applyFinger(e.id, e);
        return;
    }
    // Without a touch screen the mouse is the first finger, so that it
    // reaches the on-screen controls; on the desktop host it is also the
    // primary pointer by itself.
    if (profile_ == InputProfile::DesktopHost) applyMouseButton(e);
    if (!touchScreen_) applyFinger(0, e);
}

void Input::applyReleaseAll() {
    // A copy, because applyKey erases from held_ and that would break a loop over the set itself.
    std::vector<Key> held(held_.begin(), held_.end());
    for (Key k : held) applyKey(k, false);
    // Going through applyFinger keeps the two-frame rule: a finger that went down in this sample
    // is still seen as Began before it is cancelled.
    for (auto& f : fingers_)
        if (!f.ended && !f.endNext) applyFinger(f.id, {Event::PointerCancel, f.id, 0, f.pos});
    if (mouseButtonHeld_) applyMouseButton({Event::PointerUp, -1, 0, mouse_});
    stickX_ = stickY_ = triggerLeft_ = triggerRight_ = 0.f;
}

void Input::apply(const Event& e) {
    switch (e.kind) {
    case Event::KeyDown: applyKey(e.key, true); break;
    case Event::KeyUp: applyKey(e.key, false); break;
    case Event::ReleaseAll: applyReleaseAll(); break;
    default: applyPointer(e); break;
    }
}

void Input::startFrame() {
    // A claimed key stays hidden up to the frame of its release.
    std::erase_if(claimedKeys_, [&](Key k) { return !held_.count(k); });
    pressed_.clear();
    released_.clear();
    mouseDown_ = mouseUp_ = false;
    for (Key k : releaseNext_)
        if (held_.erase(k)) released_.insert(k);
    releaseNext_.clear();
    if (mouseReleaseNext_) {
        mouseButtonHeld_ = false;
        mouseUp_ = true;
        mouseReleaseNext_ = false;
    }
    // Fingers that ended last frame are gone now; the rest start this frame anew.
    fingers_.erase(std::remove_if(fingers_.begin(), fingers_.end(), [](const Finger& f) { return f.ended; }),
                   fingers_.end());
    // Runs after the ended fingers are removed, so a finger marked ended here is still listed for
    // this frame. lastPos is saved before endPos replaces pos, which keeps the last movement in
    // the delta.
    for (auto& f : fingers_) {
        f.began = false;
        f.lastPos = f.pos;
        if (f.endNext) {
            f.endNext = false;
            f.ended = true;
            f.cancelled = f.cancelNext;
            f.pos = f.endPos;
        }
    }
}

void Input::buildTouches() {
    touches_.clear();
    for (auto& f : fingers_) {
        Touch t;
        t.fingerId = f.id;
        t.position = f.pos;
        t.deltaPosition = f.began ? glm::vec2(0.f) : f.pos - f.lastPos;
        // Began comes first, so a finger that also moved in its first sample reports its latest
        // position with no delta.
        if (f.began) t.phase = TouchPhase::Began;
        else if (f.ended) t.phase = f.cancelled ? TouchPhase::Cancelled : TouchPhase::Ended;
        else t.phase = (t.deltaPosition == glm::vec2(0.f)) ? TouchPhase::Stationary : TouchPhase::Moved;
        touches_.push_back(t);
    }
}

void Input::drivePrimaryFromFingers() {
    // The finger that went down while nothing pressed is the primary pointer
    // until it lifts, as on a phone.
    if (primaryFinger_ >= 0) {
        auto it = std::find_if(touches_.begin(), touches_.end(),
                               [&](const Touch& t) { return t.fingerId == primaryFinger_; });
        // A primary finger that is no longer listed counts as lifted, so the game still gets a
        // release edge.
        if (it == touches_.end()) {
            mouseUp_ = true;
            primaryFinger_ = -1;
        } else {
            mouse_ = it->position;
            if (it->phase == TouchPhase::Ended || it->phase == TouchPhase::Cancelled) {
                mouseUp_ = true;
                primaryFinger_ = -1;
            }
        }
    }
    // Follows the lift above, so one frame can carry both the release of one finger and the press
    // of the next. Only a finger that has just begun qualifies; one already resting on the screen
    // does not take over. A held mouse button keeps its own finger 0 from becoming primary.
    if (primaryFinger_ < 0 && !mouseButtonHeld_) {
        for (const Touch& t : touches_)
            if (t.phase == TouchPhase::Began) {
                primaryFinger_ = t.fingerId;
                mouse_ = t.position;
                mouseDown_ = true;
                break;
            }
    }
    mouseHeld_ = mouseButtonHeld_ || primaryFinger_ >= 0;
}

void Input::sampleInput(Runtime& rt) {
    sample(rt.time().unscaledDeltaTime);
}

void Input::focusChanged(Runtime&, bool hasFocus) {
    if (!hasFocus) releaseAll();
}

void Input::sample(float dt) {
    // Sources run before the queue is taken, so what they feed counts in this very frame and they
    // can still discard what the devices fed.
    for (auto& source : sources_) source(*this, dt);
    startFrame();
    std::vector<Event> events;
    // Swapping leaves queue_ empty; anything the recorder feeds waits for the next sample.
    events.swap(queue_);
    for (const Event& e : events) apply(e);
    if (recorder_) recorder_(dt, events);
    buildTouches();
    drivePrimaryFromFingers();
    hideClaimed();
    // Ramped last, from the keys as they stand after this frame's events.
    horizontal_ = rampAxis(horizontal_, keysAxisRaw("Horizontal"), dt);
    vertical_ = rampAxis(vertical_, keysAxisRaw("Vertical"), dt);
}

void Input::claimPointer(int id) {
    // A finger that also drives the primary pointer claims both, or its press would still reach
    // the game as a mouse button.
    if (id == kPrimary || id == primaryFinger_) primaryClaimed_ = true;
    if (id != kPrimary) claimedFingers_.insert(id);
    // Hides the pointer for the rest of the current frame too, not just from the next sample on.
    hideClaimed();
}

void Input::claimKey(Key k) {
    if (held_.count(k)) claimedKeys_.insert(k);
}

void Input::hideClaimed() {
    // Claims end with the frame in which their pointer lifts.
    std::erase_if(touches_, [&](const Touch& t) {
        if (!claimedFingers_.count(t.fingerId)) return false;
        // The claim ends here, but the lifting touch itself is still removed, so the game does not
        // see it end.
        if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Cancelled) claimedFingers_.erase(t.fingerId);
        return true;
    });
    // Drops claims on ids that no finger holds, so a later finger reusing the id is not hidden.
    std::erase_if(claimedFingers_, [&](int id) {
        return !std::any_of(fingers_.begin(), fingers_.end(), [&](const Finger& f) { return f.id == id; });
    });
    if (!primaryClaimed_) return;
    // In the sample where the press lifts, mouseHeld_ is already false: the claim goes, while the
    // line below still hides that release.
    if (!mouseHeld_) primaryClaimed_ = false;
    mouseDown_ = mouseUp_ = mouseHeld_ = false;
}

// Leaves mouseHeld_ and the fingers alone, so a pointer still down is listed again at the next
// sample unless it is claimed or blocked anew.
void Input::blockPointers() {
    touches_.clear();
    mouseDown_ = mouseUp_ = false;
}

} // namespace eng
