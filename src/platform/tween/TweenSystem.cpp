/*
 * Runs move and scale tweens on scene objects. New tweens join tweens_ and wait out their delay;
 * afterRoutines() then advances each one every frame, writes the eased value and sends the
 * completion message when it ends. Stopping, replacing or finishing a tween only marks it dead,
 * and the list is compacted once at the end of afterRoutines(), so indexes stay valid while the
 * loop runs.
 */
#include "platform/tween/TweenSystem.h"

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {
// Frame times add up in floats; a tween this close to its end has reached it.
constexpr float kEpsilon = 1e-5f;

bool overlaps(const Axes& a, const Axes& b) {
    return (a.x && b.x) || (a.y && b.y) || (a.z && b.z);
}
} // namespace

TweenId TweenSystem::moveTo(SceneObject& object, Axes target, TweenOptions options) {
    return add(Kind::Move, object, target, std::move(options));
}

TweenId TweenSystem::scaleTo(SceneObject& object, Axes target, TweenOptions options) {
    return add(Kind::Scale, object, target, std::move(options));
}

TweenId TweenSystem::add(Kind kind, SceneObject& object, Axes target, TweenOptions options) {
    Tween t{++lastId_, kind, ObjectRef(&object), target, std::move(options), 0.f};
    // Negative and non-finite times become 0, so the arithmetic in advance() starts from finite
    // numbers. A zero time makes an unlooped tween jump to its target on its first step.
    t.options.time = std::isfinite(t.options.time) ? std::max(0.f, t.options.time) : 0.f;
    t.delayLeft = std::isfinite(t.options.delay) ? std::max(0.f, t.options.delay) : 0.f;
    tweens_.push_back(std::move(t));
    return lastId_;
}

void TweenSystem::stop(TweenId id) {
    // A stopped tween sends no completion message, and its object stays where the last step left
    // it.
    for (auto& t : tweens_)
        if (t.id == id) t.dead = true;
}

void TweenSystem::stopAll(SceneObject& object) {
    for (auto& t : tweens_)
        if (t.object.get() == &object) t.dead = true;
}

bool TweenSystem::isTweening(const SceneObject& object) const {
    return std::any_of(tweens_.begin(), tweens_.end(),
                       [&](const Tween& t) { return !t.dead && t.object.get() == &object; });
}

size_t TweenSystem::running() const {
    return size_t(std::count_if(tweens_.begin(), tweens_.end(), [](const Tween& t) { return !t.dead && t.object; }));
}

glm::vec3 TweenSystem::read(const Tween& t) {
    Transform& tr = t.object->transform();
    if (t.kind == Kind::Scale) return tr.localScale();
    return t.options.local ? tr.localPosition() : tr.position();
}

void TweenSystem::write(const Tween& t, const glm::vec3& v) {
    Transform& tr = t.object->transform();
    if (t.kind == Kind::Scale) tr.setLocalScale(v);
    else if (t.options.local) tr.setLocalPosition(v);
    else tr.setPosition(v);
}

// Runs when the delay is over, not when the tween is added, so the start value is the current one
// and an older tween keeps going until then. An overlap on one axis ends the whole older tween: a
// new y move also stops the x part of a running x and y move.
void TweenSystem::begin(Tween& t) {
    t.started = true;
    t.from = read(t);
    // The newest tween of a property wins it.
    for (auto& other : tweens_)
        if (&other != &t && !other.dead && other.started && other.kind == t.kind &&
            other.object.get() == t.object.get() && other.options.local == t.options.local &&
            overlaps(other.target, t.target))
            other.dead = true;
}

bool TweenSystem::advance(Tween& t, float dt) {
    if (!t.started) {
        if (t.delayLeft > dt + kEpsilon) {
            t.delayLeft -= dt;
            return false;
        }
        // The part of the frame left after the delay counts towards the tween: with 0.2 s to wait
        // and a 0.3 s frame, it starts 0.1 s in.
        dt = std::max(0.f, dt - t.delayLeft);
        t.delayLeft = 0.f;
        begin(t);
    }
    t.elapsed += dt;
    const float d = t.options.time;
    float phase; // 0..1 along the way from start to target
    bool done = false;
    switch (t.options.loop) {
    case LoopType::None:
        // With a zero duration this is already true, so the division below is not reached.
        done = t.elapsed >= d - kEpsilon;
        phase = done ? 1.f : t.elapsed / d;
        break;
    case LoopType::Loop: phase = d > 0.f ? std::fmod(t.elapsed, d) / d : 1.f; break;
    case LoopType::PingPong:
    default: {
        // One cycle is there and back. With d = 2 and 3 s elapsed, cycle is 1.5 and phase 0.5,
        // halfway on the return.
        float cycle = d > 0.f ? std::fmod(t.elapsed, 2.f * d) / d : 0.f;
        phase = cycle <= 1.f ? cycle : 2.f - cycle;
        break;
    }
    }
    float k = ease(t.options.ease, phase);
    // Starting from the current value keeps axes without a target as other code left them. At k =
    // 1 the target is copied as it is, since the interpolation could miss it by rounding.
    glm::vec3 v = read(t);
    const std::optional<float>* axes[3] = {&t.target.x, &t.target.y, &t.target.z};
    for (int i = 0; i < 3; ++i)
        if (*axes[i]) v[i] = k == 1.f ? **axes[i] : t.from[i] + (**axes[i] - t.from[i]) * k;
    write(t, v);
    return done;
}

void TweenSystem::complete(Runtime& runtime, const Tween& t) {
    if (t.options.onComplete.empty()) return;
    // A target that was named but has gone takes no call.
    bool named = t.options.onCompleteTarget.rawUnchecked() != nullptr;
    // The tweened object stands in only when no target was named.
    SceneObject* target = named ? t.options.onCompleteTarget.get() : t.object.get();
    if (!target) return;
    try {
        if (!target->sendMessage(t.options.onComplete))
            runtime.log().warning("tween completion: object '" + target->name() + "' has no operation '" +
                                  t.options.onComplete + "'");
    } catch (const std::exception& e) {
        // Logging the exception here lets the remaining tweens still advance this frame.
        runtime.log().error("tween completion '" + t.options.onComplete + "' on '" + target->name() +
                            "' failed: " + e.what());
    }
}

void TweenSystem::afterRoutines(Runtime& runtime, float dt) {
    // Index loop: tweens started by a completion call run from the next frame on.
    size_t n = tweens_.size();
    for (size_t i = 0; i < n; ++i) {
        if (tweens_[i].dead) continue;
        SceneObject* o = tweens_[i].object.get();
        if (!o) {
            tweens_[i].dead = true;
            continue;
        }
        // An inactive object's tweens stand still, delay included, and resume when it is active
        // again.
        if (!o->activeInHierarchy()) continue;
        if (!advance(tweens_[i], dt)) continue;
        // Marked before the call, so that isTweening() and running() no longer count this tween
        // when the completion code asks.
        tweens_[i].dead = true;
        Tween finished = tweens_[i]; // the call may start tweens and move the list
        complete(runtime, finished);
    }
    std::erase_if(tweens_, [](const Tween& t) { return t.dead; });
}

} // namespace eng
