/*
 * Turns the JSON form of a clip into sorted keys and events, and poses an object from them at a
 * given time. fromJson() checks the input and reports problems through ctx.fail; the code after
 * such a call relies on it not returning. sample() finds each curve's target, gets the value from
 * valueAt() and hands it to apply(), which writes it to the transform, the colour fields or the
 * active state. Values of every property travel as a vec4, whatever their real size.
 */
#include "platform/tween/AnimationClip.h"

#include "platform/core/LoadContext.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeBuilder.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

// Ties a property's JSON name to its enum value and to the number of components a key holds when
// the curve names no axis.
struct PropertyName {
    const char* name;
    AnimationClip::Property property;
    int size;
};
constexpr PropertyName kProperties[] = {
    {"localPosition", AnimationClip::Property::LocalPosition, 3},
    {"localScale", AnimationClip::Property::LocalScale, 3},
    {"color", AnimationClip::Property::Color, 4},
    {"active", AnimationClip::Property::Active, 1},
};

float readTime(const json& j, LoadContext& ctx) {
    if (!j.is_number() || !std::isfinite(j.get<double>()) || j.get<double>() < 0.0)
        ctx.fail("expected a time of 0 or more seconds");
    return j.get<float>();
}

// Packs a key's value into a vec4 so that all curves interpolate alike: a single number goes in x,
// a vec3 in xyz with w at 0, and an active flag becomes 1 or 0 in x.
glm::vec4 readValue(const json& j, int size, AnimationClip::Property property, LoadContext& ctx) {
    glm::vec4 v(0.f);
    if (property == AnimationClip::Property::Active) {
        bool b = false;
        FieldCodec<bool>::load(b, j, ctx);
        v.x = b ? 1.f : 0.f;
    } else if (size == 1) {
        FieldCodec<float>::load(v.x, j, ctx);
    } else if (size == 3) {
        glm::vec3 x;
        FieldCodec<glm::vec3>::load(x, j, ctx);
        v = glm::vec4(x, 0.f);
    } else {
        FieldCodec<glm::vec4>::load(v, j, ctx);
    }
    return v;
}

AnimationClip::Curve readCurve(const json& j, LoadContext& ctx) {
    if (!j.is_object()) ctx.fail("each curve is an object");
    AnimationClip::Curve c;
    if (j.contains("path")) FieldCodec<std::string>::load(c.path, j["path"], ctx);
    if (!j.contains("property") || !j["property"].is_string()) ctx.fail("a curve needs a \"property\" text");
    std::string prop = j["property"].get<std::string>();
    // The text before the dot selects the property and the rest the axis: "localScale.y" gives
    // base "localScale", axis 1 and size 1, so its keys hold plain numbers. Without a dot, base is
    // the whole text and axis stays -1.
    std::string base = prop.substr(0, prop.find('.'));
    const PropertyName* p = nullptr;
    for (auto& candidate : kProperties)
        if (base == candidate.name) p = &candidate;
    if (!p) ctx.fail("unknown property '" + prop + "' (localPosition, localScale, color, active)");
    c.property = p->property;
    int size = p->size;
    if (base.size() < prop.size()) {
        std::string axis = prop.substr(base.size() + 1);
        bool vector =
            p->property == AnimationClip::Property::LocalPosition || p->property == AnimationClip::Property::LocalScale;
        if (!vector || axis.size() != 1 || axis[0] < 'x' || axis[0] > 'z')
            ctx.fail("'" + prop + "': only localPosition and localScale take an axis .x, .y or .z");
        c.axis = axis[0] - 'x';
        size = 1;
    }
    if (j.contains("interpolation")) {
        std::string mode;
        FieldCodec<std::string>::load(mode, j["interpolation"], ctx);
        if (mode == "linear") c.interpolation = AnimationClip::Interpolation::Linear;
        else if (mode == "smooth") c.interpolation = AnimationClip::Interpolation::Smooth;
        else if (mode == "step") c.interpolation = AnimationClip::Interpolation::Step;
        else ctx.fail("interpolation is linear, smooth or step");
    }
    // An active flag has no values in between, so this overrides whatever interpolation the JSON
    // asked for.
    if (c.property == AnimationClip::Property::Active) c.interpolation = AnimationClip::Interpolation::Step;
    if (!j.contains("keys") || !j["keys"].is_array() || j["keys"].empty())
        ctx.fail("a curve needs \"keys\": [[time, value], ...]");
    for (const json& k : j["keys"]) {
        if (!k.is_array() || k.size() != 2) ctx.fail("each key is [time, value]");
        c.keys.push_back({readTime(k[0], ctx), readValue(k[1], size, c.property, ctx)});
    }
    // valueAt() searches by time and needs this order. The sort is stable, so two keys at one time
    // stay as written and make a jump: the curve runs up to the first and continues from the
    // second.
    std::stable_sort(c.keys.begin(), c.keys.end(), [](auto& a, auto& b) { return a.time < b.time; });
    return c;
}

} // namespace

AnimationClip AnimationClip::fromJson(const json& j, LoadContext& ctx) {
    if (!j.is_object()) ctx.fail("each clip is an object");
    AnimationClip clip;
    if (!j.contains("name") || !j["name"].is_string() || j["name"].get<std::string>().empty())
        ctx.fail("a clip needs a \"name\"");
    clip.name = j["name"].get<std::string>();
    if (j.contains("wrap")) {
        std::string w;
        FieldCodec<std::string>::load(w, j["wrap"], ctx);
        if (w == "once") clip.wrap = Wrap::Once;
        else if (w == "loop") clip.wrap = Wrap::Loop;
        else if (w == "pingPong") clip.wrap = Wrap::PingPong;
        else ctx.fail("clip '" + clip.name + "': wrap is once, loop or pingPong");
    }
    if (j.contains("curves")) {
        if (!j["curves"].is_array()) ctx.fail("\"curves\" is an array");
        for (const json& c : j["curves"]) clip.curves.push_back(readCurve(c, ctx));
    }
    if (j.contains("events")) {
        if (!j["events"].is_array()) ctx.fail("\"events\" is an array");
        for (const json& e : j["events"]) {
            if (!e.is_object() || !e.contains("time") || !e.contains("call") || !e["call"].is_string())
                ctx.fail("each event is { \"time\": seconds, \"call\": \"operation\" }");
            Event ev{readTime(e["time"], ctx), e["call"].get<std::string>(), {}};
            if (e.contains("argument")) FieldCodec<std::string>::load(ev.argument, e["argument"], ctx);
            clip.events.push_back(std::move(ev));
        }
        // Animation::fire() stops at the first event past its range, so the order matters. Events
        // at the same time fire in the order they were written.
        std::stable_sort(clip.events.begin(), clip.events.end(), [](auto& a, auto& b) { return a.time < b.time; });
    }
    float last = 0.f;
    // readCurve() refuses an empty key list and sorts the rest, so back() exists and is the
    // curve's latest key.
    for (auto& c : clip.curves) last = std::max(last, c.keys.back().time);
    for (auto& e : clip.events) last = std::max(last, e.time);
    clip.length = last;
    // A given length wins over the computed one. If it is longer, the curves hold their last
    // values until the end; if it is shorter, playback ends or wraps there and events after it do
    // not fire.
    if (j.contains("length")) clip.length = readTime(j["length"], ctx);
    return clip;
}

// Needs at least one key, sorted by time. Outside the keys the nearest end value holds. With keys
// 0 at 0 s and 1 at 6 s, time 1.5 gives u = 0.25: linear returns 0.25, smooth 0.0625 * 2.5 =
// 0.15625.
glm::vec4 AnimationClip::valueAt(const Curve& c, float t) {
    const auto& k = c.keys;
    if (t <= k.front().time) return k.front().value;
    if (t >= k.back().time) return k.back().value;
    // next is strictly later than t and prev is not, so the division below never sees two equal
    // times, even where keys share one.
    auto next = std::upper_bound(k.begin(), k.end(), t, [](float x, const Key& key) { return x < key.time; });
    auto prev = next - 1;
    if (c.interpolation == Interpolation::Step) return prev->value;
    float u = (t - prev->time) / (next->time - prev->time);
    if (c.interpolation == Interpolation::Smooth) u = u * u * (3.f - 2.f * u);
    return prev->value + (next->value - prev->value) * u;
}

void AnimationClip::apply(const Curve& c, SceneObject& target, const glm::vec4& v, Runtime& runtime) {
    Transform& tr = target.transform();
    switch (c.property) {
    case Property::LocalPosition:
    case Property::LocalScale: {
        bool pos = c.property == Property::LocalPosition;
        glm::vec3 now = pos ? tr.localPosition() : tr.localScale();
        // A curve on one axis changes only that component of the current vector, so separate
        // curves can drive x, y and z of the same property.
        if (c.axis < 0) now = glm::vec3(v);
        else now[c.axis] = v.x;
        if (pos) tr.setLocalPosition(now);
        else tr.setLocalScale(now);
        break;
    }
    case Property::Color: {
        // Through the component's own field description: no dependency on who draws it.
        json colour = {v.r, v.g, v.b, v.a};
        LoadContext ctx(runtime);
        for (auto& comp : target.components())
            if (const FieldInfo* f = comp->type().field("color")) {
                // The catch sits inside the loop so that one component refusing the value does not
                // keep the others from getting it.
                try {
                    f->load(*comp, colour, ctx);
                } catch (const SceneError&) {
                    // a "color" that is not a colour: not ours to animate
                }
            }
        break;
    }
    case Property::Active: target.setActive(v.x >= 0.5f); break;
    }
}

// Curves apply in file order, so of two that set the same property of one object the later wins.
// Paths are looked up on each call, which lets the hierarchy change between samples; a curve whose
// path finds nothing is skipped without a message.
void AnimationClip::sample(SceneObject& root, float t) const {
    for (const Curve& c : curves) {
        SceneObject* target = &root;
        if (!c.path.empty()) {
            Transform* found = root.transform().find(c.path);
            if (!found) continue;
            target = &found->object();
        }
        apply(c, *target, valueAt(c, t), root.runtime());
    }
}

} // namespace eng
