#pragma once
#include <glm/vec4.hpp>
#include <nlohmann/json_fwd.hpp>

#include <string>
#include <vector>

namespace eng {

class LoadContext;
class Runtime;
class SceneObject;

// A named clip of keyframed properties and timed events. In scene JSON:
//   { "name": "fill", "length": 6, "wrap": "once" | "loop" | "pingPong",
//     "curves": [
//       { "path": "bar", "property": "localScale.x", "keys": [[0, 0], [6, 1]] },
//       { "property": "localPosition", "interpolation": "smooth", "keys": [[0, [0,0,0]], [1, [0,2,0]]] },
//       { "property": "color", "keys": [[0, [1,1,1,1]], [0.5, [1,1,1,0]]] },
//       { "path": "bar/glow", "property": "active", "keys": [[0, true], [5, false]] } ],
//     "events": [ { "time": 6, "call": "hideProgressBar", "argument": "" } ] }
// "path" names a descendant of the animated object ("" or absent: the object
// itself). Properties: localPosition, localScale (with .x/.y/.z for one axis),
// color (all four channels; given to every component of the target that has
// a "color" field) and active (stepped). Interpolation is "linear" (default),
// "smooth" or "step". The length defaults to the last key or event.
class AnimationClip {
public:
    enum class Wrap { Once, Loop, PingPong };
    enum class Property { LocalPosition, LocalScale, Color, Active };
    enum class Interpolation { Linear, Smooth, Step };

    struct Key {
        float time;
        glm::vec4 value;
    };
    struct Curve {
        std::string path;
        Property property;
        int axis = -1; // -1: every component of the property
        Interpolation interpolation = Interpolation::Linear;
        std::vector<Key> keys;
    };
    struct Event {
        float time;
        std::string call, argument;
    };

    std::string name;
    float length = 0.f;
    Wrap wrap = Wrap::Once;
    std::vector<Curve> curves;
    std::vector<Event> events; // sorted by time

    // Reads one clip; errors go through ctx.fail.
    static AnimationClip fromJson(const nlohmann::json& j, LoadContext& ctx);

    // Sets every curve's value at clip time t on root and its descendants.
    void sample(SceneObject& root, float t) const;

private:
    static glm::vec4 valueAt(const Curve& c, float t);
    static void apply(const Curve& c, SceneObject& target, const glm::vec4& v, Runtime& runtime);
};

} // namespace eng
