/*
 * Plays one clip at a time on a scene object. play() poses the object at clip time 0, then each
 * update() adds the frame's delta time, samples the clip at the new position and fires the events
 * the step crossed. Events may call back into play() or stop(), so both raise serial_, which
 * fire() compares after each call. For repeating clips time_ keeps counting across passes, and
 * advance() derives the current pass from it.
 */
#include "platform/tween/Animation.h"

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/TypeBuilder.h"

#include <cmath>

namespace eng {

ENG_REGISTER_COMPONENT(Animation, "Animation");

void Animation::describe(TypeBuilder<Animation>& t) {
    t.fieldWith("clips",
                [](Animation& a, const json& j, LoadContext& ctx) {
                    if (!j.is_array()) ctx.fail("expected an array of clips");
                    a.clips.clear();
                    for (const json& c : j)
                        a.clips.push_back(std::make_shared<const AnimationClip>(AnimationClip::fromJson(c, ctx)));
                })
        .field("clip", &Animation::clip)
        .field("playAutomatically", &Animation::playAutomatically)
        .field("enabled", &Animation::enabled)
        .op("play", &Animation::playOp)
        .op("stop", &Animation::stop);
}

const AnimationClip* Animation::find(const std::string& name) const {
    for (auto& c : clips)
        if (c->name == name) return c.get();
    return nullptr;
}

bool Animation::play(const std::string& nameIn) {
    // When the lookup fails nothing has been changed yet, so a clip already playing carries on.
    const std::string& name = nameIn.empty() ? clip : nameIn;
    const AnimationClip* c = find(name);
    if (!c) {
        log().warning("no animation clip '" + name + "' on '" + object().name() + "'");
        return false;
    }
    playing_ = c;
    time_ = 0.0;
    fresh_ = true;
    ++serial_;
    c->sample(object(), 0.f);
    return true;
}

void Animation::stop() {
    playing_ = nullptr;
    ++serial_;
}

bool Animation::isPlaying(const std::string& name) const {
    return playing_ && (name.empty() || playing_->name == name);
}

void Animation::start() {
    // A clip started by play() before this hook runs is kept rather than replaced by the default.
    if (playAutomatically && !clip.empty() && !playing_) play(clip);
}

void Animation::update() {
    advance(time().deltaTime);
}

bool Animation::fire(float from, float to, bool first) {
    unsigned serial = serial_;
    for (const auto& e : playing_->events) {
        // The events are sorted by time, so the first one past the range ends the search.
        if (e.time > to) break;
        if (e.time < from || (e.time == from && !first)) continue;
        try {
            if (!object().sendMessage(e.call, e.argument))
                log().warning("animation event: '" + object().name() + "' has no operation '" + e.call + "'");
        } catch (const std::exception& ex) {
            log().error("animation event '" + e.call + "' on '" + object().name() + "' failed: " + ex.what());
        }
        // An event that played, stopped or destroyed something ends this pass.
        if (serial != serial_ || object().destroyed()) return false;
    }
    return true;
}

void Animation::advance(float dt) {
    // A fresh clip goes through once even with a zero step, so that its events at time 0 fire.
    if (!playing_ || (dt <= 0.f && !fresh_)) return;
    const AnimationClip& c = *playing_;
    const double length = c.length;
    double from = time_, to = time_ + dt;
    bool first = fresh_;
    fresh_ = false;

    if (c.wrap == AnimationClip::Wrap::Once || length <= 0.0) {
        bool ended = to >= length - 1e-5; // frame times add up in floats
        to = std::min(to, length);
        time_ = to;
        c.sample(object(), float(to));
        // After false the clip may have been replaced, and the stop() below would end the new one.
        if (!fire(float(from), float(to), first)) return;
        if (ended) stop();
        return;
    }

    time_ = to;
    double cycle = std::floor(to / length);
    double u = to - cycle * length;
    bool backwards = c.wrap == AnimationClip::Wrap::PingPong && std::fmod(cycle, 2.0) == 1.0;
    c.sample(object(), float(backwards ? length - u : u));

    // Events of every pass crossed, forward passes only; a frame never owes more than a few.
    constexpr int kMaxPasses = 64;
    double firstCycle = std::floor(from / length);
    // With length 2, a step from 1.5 to 2.5 covers passes 0 and 1: events in (1.5, 2] fire, then
    // those in [0, 0.5]. Later passes include their start because the step entered them from
    // before it.
    for (int n = 0; n < kMaxPasses && firstCycle + n <= cycle; ++n) {
        double k = firstCycle + n;
        if (c.wrap == AnimationClip::Wrap::PingPong && std::fmod(k, 2.0) == 1.0) continue;
        double start = std::max(from, k * length) - k * length;
        double end = std::min(to, (k + 1) * length) - k * length;
        if (!fire(float(start), float(end), first || n > 0)) return;
    }
}

} // namespace eng
