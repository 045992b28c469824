#include "platform/input/Input.h"

#include "platform/core/Runtime.h"

#include <algorithm>
#include <cmath>

namespace eng {

bool Input::mouseButton(int b) const { return b == 0 && mouseHeld_; }
bool Input::mouseButtonDown(int b) const { return b == 0 && mouseDown_; }
bool Input::mouseButtonUp(int b) const { return b == 0 && mouseUp_; }

void Input::feedKey(Key k, bool down) { queue_.push_back({down ? Event::KeyDown : Event::KeyUp, 0, k, {}}); }
void Input::feedPointerDown(int id, glm::vec2 p) { queue_.push_back({Event::PointerDown, id, 0, p}); }
void Input::feedPointerMove(int id, glm::vec2 p) { queue_.push_back({Event::PointerMove, id, 0, p}); }
void Input::feedPointerUp(int id, glm::vec2 p, bool cancelled) {
    queue_.push_back({cancelled ? Event::PointerCancel : Event::PointerUp, id, 0, p});
}
void Input::feedAxis(const std::string& name, float v) {
    if (name == "Horizontal") padHorizontal_ = std::clamp(v, -1.f, 1.f);
    else if (name == "Vertical") padVertical_ = std::clamp(v, -1.f, 1.f);
}

float Input::axisRaw(const std::string& name) const {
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

float Input::axis(const std::string& name) const {
    if (name == "Horizontal") return std::abs(padHorizontal_) > std::abs(horizontal_) ? padHorizontal_ : horizontal_;
    if (name == "Vertical") return std::abs(padVertical_) > std::abs(vertical_) ? padVertical_ : vertical_;
    return 0.f;
}

float Input::rampAxis(float current, float target, float dt) const {
    // Keys ramp toward their value at 3 units/s and snap back to 0 when the
    // direction reverses, as desktop axes usually do.
    constexpr float kSensitivity = 3.f, kGravity = 3.f;
    if (target == 0.f) {
        float step = kGravity * dt;
        return std::abs(current) <= step ? 0.f : current - std::copysign(step, current);
    }
    if (current != 0.f && std::signbit(current) != std::signbit(target)) current = 0.f;
    float next = current + std::copysign(kSensitivity * dt, target);
    return std::clamp(next, -1.f, 1.f);
}

void Input::applyPointer(const Event& e) {
    bool isMouse = e.id < 0;
    if (isMouse) {
        mouse_ = e.pos;
        if (e.kind == Event::PointerDown) {
            mouseHeld_ = true;
            mouseDown_ = true;
        } else if (e.kind == Event::PointerUp || e.kind == Event::PointerCancel) {
            if (mouseHeld_) mouseUp_ = true;
            mouseHeld_ = false;
        }
    }
    // In the touch profile the mouse is the first finger.
    if (isMouse && profile_ != InputProfile::Touch) return;
    int fid = isMouse ? 0 : e.id;
    auto it = std::find_if(fingers_.begin(), fingers_.end(), [&](const Finger& f) { return f.id == fid && !f.ended; });
    switch (e.kind) {
    case Event::PointerDown:
        if (it == fingers_.end()) fingers_.push_back({fid, e.pos, e.pos});
        break;
    case Event::PointerMove:
        if (it != fingers_.end()) it->pos = e.pos;
        break;
    case Event::PointerUp:
    case Event::PointerCancel:
        if (it != fingers_.end()) {
            it->pos = e.pos;
            it->ended = true;
            it->cancelled = e.kind == Event::PointerCancel;
        }
        break;
    default: break;
    }
}

void Input::sampleInput(Runtime& rt) { sample(rt.time().unscaledDeltaTime); }

void Input::sample(float dt) {
    pressed_.clear();
    released_.clear();
    mouseDown_ = mouseUp_ = false;
    // Fingers that ended last frame are gone now; the rest start this frame anew.
    fingers_.erase(std::remove_if(fingers_.begin(), fingers_.end(), [](const Finger& f) { return f.ended; }),
                   fingers_.end());
    for (auto& f : fingers_) {
        f.began = false;
        f.lastPos = f.pos;
    }
    for (const Event& e : queue_) {
        switch (e.kind) {
        case Event::KeyDown:
            if (held_.insert(e.key).second) pressed_.insert(e.key);
            break;
        case Event::KeyUp:
            if (held_.erase(e.key)) released_.insert(e.key);
            break;
        default: applyPointer(e); break;
        }
    }
    queue_.clear();
    touches_.clear();
    for (auto& f : fingers_) {
        Touch t;
        t.fingerId = f.id;
        t.position = f.pos;
        t.deltaPosition = f.pos - f.lastPos;
        if (f.began) t.phase = TouchPhase::Began;
        else if (f.ended) t.phase = f.cancelled ? TouchPhase::Cancelled : TouchPhase::Ended;
        else t.phase = (t.deltaPosition == glm::vec2(0.f)) ? TouchPhase::Stationary : TouchPhase::Moved;
        touches_.push_back(t);
    }
    // The first finger also drives the primary pointer, as on a phone.
    if (profile_ == InputProfile::Touch && !touches_.empty() && touches_.front().fingerId != 0) {
        const Touch& t = touches_.front();
        mouse_ = t.position;
        if (t.phase == TouchPhase::Began) mouseHeld_ = mouseDown_ = true;
        if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Cancelled) {
            mouseHeld_ = false;
            mouseUp_ = true;
        }
    }
    horizontal_ = rampAxis(horizontal_, axisRaw("Horizontal"), dt);
    vertical_ = rampAxis(vertical_, axisRaw("Vertical"), dt);
}

} // namespace eng
