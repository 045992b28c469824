/*
 * Turns a JSON text into timed input events and plays them into an Input as if devices had fed
 * them. Parsing checks each event and sorts them by time. Attaching registers a source that
 * advances the playback by each sample's frame time, moves the running drags and then fires the
 * events that have come due. The events, clock, drags and last finger positions sit in one state
 * shared by all copies of a script, so the caller's copy can tell when playback has finished.
 */
#include "platform/input/InputScript.h"

#include "platform/core/RegularFile.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

namespace eng {

namespace {

using json = nlohmann::json;

// Thrown by the helpers below and caught per event in parse, which adds the event's index; it
// never leaves parse.
struct ParseError {
    std::string what;
};

// Ids start at 0, which keeps scripted fingers apart from -1, the mouse.
constexpr int kMaxFingerId = 63;
constexpr double kMaxSeconds = 24.0 * 3600.0;
// Scripts are a few kilobytes; one far larger is not a script.
constexpr size_t kMaxBytes = 16u << 20;
// Accumulated frame times fall a hair short of round numbers.
constexpr double kTimeSlack = 1e-4;

// Gives the fallback only when the field is absent; a field of another type, null included, is an
// error. Fractions pass, and callers that cast cut them off: an id of 2.7 becomes 2.
double number(const json& e, const char* name, double fallback, double lo, double hi) {
    auto it = e.find(name);
    if (it == e.end()) return fallback;
    if (!it->is_number()) throw ParseError{std::string("'") + name + "' must be a number"};
    double v = it->get<double>();
    if (!std::isfinite(v) || v < lo || v > hi) throw ParseError{std::string("'") + name + "' is out of range"};
    return v;
}

// The field must exist, so callers test contains first.
std::string text(const json& e, const char* name) {
    const json& v = e.at(name);
    if (!v.is_string()) throw ParseError{std::string("'") + name + "' must be a text"};
    return v.get<std::string>();
}

// Both coordinates are required, so the zero fallbacks are never used.
glm::vec2 position(const json& e) {
    if (!e.contains("x") || !e.contains("y")) throw ParseError{"needs 'x' and 'y'"};
    return {float(number(e, "x", 0, -1e6, 1e6)), float(number(e, "y", 0, -1e6, 1e6))};
}

} // namespace

std::optional<InputScript> InputScript::parse(const std::string& source, std::string& error) {
    // With exceptions turned off, bad JSON comes back as a discarded value instead of a throw.
    json doc = json::parse(source, nullptr, false);
    if (doc.is_discarded()) {
        error = "input script: not valid JSON";
        return std::nullopt;
    }
    // The assignment takes its argument by value, so the inner array is copied out before the
    // object holding it is replaced.
    if (doc.is_object() && doc.contains("events")) doc = doc["events"];
    if (!doc.is_array()) {
        error = "input script: expected an array of events";
        return std::nullopt;
    }
    InputScript script;
    auto& events = script.state_->events;
    for (size_t i = 0; i < doc.size(); ++i) {
        const json& e = doc[i];
        try {
            if (!e.is_object()) throw ParseError{"expected an object"};
            Event ev;
            // "frame" wins if both times are given, and an event with neither is due at 0 s, in
            // the first played frame. The lower bound of 0 matters because a negative frame marks
            // an event timed in seconds.
            if (e.contains("frame")) ev.frame = (long long)number(e, "frame", 0, 0, 1e9);
            else ev.t = number(e, "t", 0, 0, kMaxSeconds);
            // The first of touch, mouse, key and axis that is present decides the event; the
            // others are ignored.
            if (e.contains("touch")) {
                std::string action = text(e, "touch");
                ev.id = int(number(e, "id", 0, 0, kMaxFingerId));
                ev.pos = position(e);
                if (action == "down") ev.kind = Event::TouchDown;
                else if (action == "move") ev.kind = Event::TouchMove;
                else if (action == "up") ev.kind = Event::TouchUp;
                else if (action == "cancel") ev.kind = Event::TouchCancel;
                else if (action == "drag") {
                    ev.kind = Event::TouchDrag;
                    ev.duration = float(number(e, "duration", 0, 0, 3600));
                } else throw ParseError{"unknown touch action '" + action + "'"};
            } else if (e.contains("mouse")) {
                std::string action = text(e, "mouse");
                ev.pos = position(e);
                if (action == "down") ev.kind = Event::MouseDown;
                else if (action == "move") ev.kind = Event::MouseMove;
                else if (action == "up") ev.kind = Event::MouseUp;
                else throw ParseError{"unknown mouse action '" + action + "'"};
            } else if (e.contains("key")) {
                std::string name = text(e, "key");
                auto key = keys::fromName(name);
                if (!key) throw ParseError{"unknown key '" + name + "'"};
                ev.key = *key;
                if (!e.contains("down")) ev.kind = Event::KeyTap;
                else if (!e["down"].is_boolean()) throw ParseError{"'down' must be true or false"};
                else ev.kind = e["down"].get<bool>() ? Event::KeyDown : Event::KeyUp;
            } else if (e.contains("axis")) {
                ev.kind = Event::Axis;
                ev.axis = text(e, "axis");
                ev.value = float(number(e, "value", 0, -1, 1));
            } else {
                throw ParseError{"needs one of 'touch', 'mouse', 'key' or 'axis'"};
            }
            events.push_back(std::move(ev));
        } catch (const ParseError& p) {
            // One bad event rejects the whole script; the index counts from 0.
            error = "input script: event " + std::to_string(i) + ": " + p.what;
            return std::nullopt;
        }
    }
    // Frame-timed events sort by their frame as if at 1/60 s; within a kind
    // of timing the text order is kept.
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
        // Frame 90 sorts as 1.5 s, ahead of an event at t 2.0. This sets only the order; due still
        // compares frames with the frame counter, whatever the real frame rate.
        double ta = a.frame >= 0 ? double(a.frame) / 60.0 : a.t;
        double tb = b.frame >= 0 ? double(b.frame) / 60.0 : b.t;
        return ta < tb;
    });
    return script;
}

std::optional<InputScript> InputScript::load(const std::string& path, std::string& error) {
    // A named pipe or a device would block or never end.
    std::string text, why;
    auto read = RegularFile::read(path, kMaxBytes, text, why);
    if (read != RegularFile::Result::Read) {
        error = "input script: cannot read " + path + ": " + (why.empty() ? "no such file" : why);
        return std::nullopt;
    }
    auto script = parse(text, error);
    if (!script) error = path + ": " + error;
    return script;
}

// The source keeps its own copy, which holds the shared state alive even if this script object
// goes away. Each attached source advances that same state, so a second attach would make the
// clock run twice as fast.
void InputScript::attach(Input& input) const {
    InputScript shared = *this;
    input.addSource([shared](Input& in, float dt) mutable { shared.step(in, dt); });
}

// The last event may have started a drag that is still moving, so both conditions are needed. An
// empty script is finished from the start.
bool InputScript::finished() const {
    return state_->next >= state_->events.size() && state_->drags.empty();
}

bool InputScript::due(const Event& e) const {
    if (e.frame >= 0) return e.frame <= state_->frame;
    return e.t <= state_->clock + kTimeSlack;
}

// Where the script last sent a finger. One it has not used yet starts at (0, 0), the bottom left
// corner. The reference points into a vector, so adding another finger can invalidate it.
glm::vec2& InputScript::fingerPosition(int id) {
    for (auto& [finger, pos] : state_->fingerAt)
        if (finger == id) return pos;
    state_->fingerAt.push_back({id, glm::vec2(0.f)});
    return state_->fingerAt.back().second;
}

void InputScript::fire(Input& input, const Event& e) {
    switch (e.kind) {
    case Event::TouchDown:
        input.feedPointerDown(e.id, e.pos);
        fingerPosition(e.id) = e.pos;
        break;
    case Event::TouchMove:
        input.feedPointerMove(e.id, e.pos);
        fingerPosition(e.id) = e.pos;
        break;
    case Event::TouchUp:
    case Event::TouchCancel:
        // A finger lifted ends any drag it was doing.
        std::erase_if(state_->drags, [&](const Drag& d) { return d.id == e.id; });
        // The drag has to be dropped first, or later steps would go on moving a finger that is up.
        input.feedPointerUp(e.id, e.pos, e.kind == Event::TouchCancel);
        fingerPosition(e.id) = e.pos;
        break;
    case Event::TouchDrag: {
        glm::vec2& at = fingerPosition(e.id);
        // Without a duration the finger jumps at once; this also keeps step from dividing by zero.
        if (e.duration <= 0.f) {
            input.feedPointerMove(e.id, e.pos);
        } else {
            // A finger has at most one timed drag, so a new one replaces the old rather than both
            // pulling at it.
            std::erase_if(state_->drags, [&](const Drag& d) { return d.id == e.id; });
            state_->drags.push_back({e.id, at, e.pos, state_->clock, e.duration});
        }
        // The end point is recorded before the drag gets there, so a drag that follows starts from
        // this one's end.
        at = e.pos;
        break;
    }
    case Event::MouseDown: input.feedPointerDown(-1, e.pos); break;
    case Event::MouseMove: input.feedPointerMove(-1, e.pos); break;
    case Event::MouseUp: input.feedPointerUp(-1, e.pos); break;
    case Event::KeyDown: input.feedKey(e.key, true); break;
    case Event::KeyUp: input.feedKey(e.key, false); break;
    // Both edges go into the same sample; Input shows the press in one frame and the release in
    // the next.
    case Event::KeyTap:
        input.feedKey(e.key, true);
        input.feedKey(e.key, false);
        break;
    case Event::Axis: input.feedAxis(e.axis, e.value); break;
    }
}

void InputScript::step(Input& input, float dt) {
    State& s = *state_;
    // The first call ignores dt, so the first played frame is at clock 0 and frame 0.
    if (s.started) {
        s.clock += dt;
        ++s.frame;
    }
    s.started = true;
    // Drags step before new events, so a drag started now first moves next frame.
    for (auto it = s.drags.begin(); it != s.drags.end();) {
        // A drag of 0.5 s started at 1.0 is halfway at clock 1.25. The cap at 1 makes a late frame
        // land on the end point instead of past it.
        double k = std::min(1.0, (s.clock - it->start) / it->duration);
        input.feedPointerMove(it->id, it->from + (it->to - it->from) * float(k));
        if (k >= 1.0 - 1e-9) it = s.drags.erase(it);
        else ++it;
    }
    // Seconds and frames may be mixed, so every waiting event is asked.
    for (size_t i = s.next; i < s.events.size(); ++i) {
        Event& e = s.events[i];
        // Example: at 30 frames a second, frame 60 sorts as 1 s but comes due at 2 s, so an event
        // at t 1.5 behind it must fire first. The fired flag keeps the later scans from repeating
        // it.
        if (e.fired || !due(e)) continue;
        e.fired = true;
        fire(input, e);
    }
    while (s.next < s.events.size() && s.events[s.next].fired) ++s.next;
}

} // namespace eng
