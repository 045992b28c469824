#pragma once
#include "platform/input/Input.h"

#include <glm/vec2.hpp>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace eng {

// Timed input for tests and demos, played into an Input frame by frame.
// The text is a JSON array of events (or {"events": [...]}); each event has
// a time, "t" in seconds since playback began (the first played frame is at
// 0) or "frame" (0 is the first played frame), and one action:
//   {"t": 0.5, "touch": "down" | "move" | "up" | "cancel", "id": 0, "x": 100, "y": 200}
//   {"t": 1.0, "touch": "drag", "id": 0, "x": 300, "y": 200, "duration": 0.5}
//       moves the finger from where the script last put it to (x, y), a step every frame
//   {"t": 1.5, "mouse": "down" | "move" | "up", "x": 640, "y": 360}
//   {"t": 2.0, "key": "space", "down": true}      ("down" left out: a tap, down and up)
//   {"t": 2.5, "axis": "Horizontal", "value": -1}
// Positions are pixels with the origin at the bottom left. Events of the
// same time keep their order in the text.
class InputScript {
public:
    // A parsed script, or nothing with the reason in error.
    static std::optional<InputScript> parse(const std::string& text, std::string& error);
    static std::optional<InputScript> load(const std::string& path, std::string& error);

    // Plays the script into input from its next sample on. Copies of a
    // script share their progress, so this one reports it as it plays.
    void attach(Input& input) const;
    // Feeds what is due after dt more of the script's time; Input calls this
    // through attach, tests may call it directly.
    void step(Input& input, float dt);
    bool finished() const;
    size_t eventCount() const { return state_->events.size(); }

private:
    struct Event {
        double t = 0.0;
        long long frame = -1;
        enum Kind {
            TouchDown,
            TouchMove,
            TouchUp,
            TouchCancel,
            TouchDrag,
            MouseDown,
            MouseMove,
            MouseUp,
            KeyDown,
            KeyUp,
            KeyTap,
            Axis
        } kind = TouchDown;
        int id = 0;
        glm::vec2 pos{0.f};
        float duration = 0.f;
        Key key = 0;
        std::string axis;
        float value = 0.f;
        bool fired = false;
    };
    struct Drag {
        int id;
        glm::vec2 from, to;
        double start, duration;
    };
    struct State {
        std::vector<Event> events;
        size_t next = 0;
        double clock = 0.0;
        long long frame = 0;
        bool started = false;
        std::vector<Drag> drags;
        std::vector<std::pair<int, glm::vec2>> fingerAt;
    };
    bool due(const Event& e) const;
    void fire(Input& input, const Event& e);
    glm::vec2& fingerPosition(int id);

    std::shared_ptr<State> state_ = std::make_shared<State>();
};

} // namespace eng
