/*
 * Slides and scales HUD objects over time and can send a message when a tween ends. moveLocal and
 * scaleXY pack their arguments into a job and queue it on a runner component, which is added to
 * the object at its first tween. The runner advances its jobs each frame, drops the finished ones
 * and only then sends their messages.
 */
#include "level/HudTweens.h"

#include "platform/core/Behaviour.h"
#include "platform/core/Runtime.h"
#include "platform/core/TypeBuilder.h"

#include <algorithm>
#include <string>
#include <vector>

using hud_tweens::Ease;

namespace {

// Expects t from 0 to 1 and returns exactly 0 and 1 at the ends, but leaves that range between
// them: at 0.5 InBack gives about -0.088 and OutBack about 1.088.
float ease(Ease e, float t) {
    // Penner's back curves: overshoot by the classic 10 %.
    constexpr float s = 1.70158f;
    if (e == Ease::InBack) return t * t * ((s + 1.f) * t - s);
    float u = t - 1.f;
    return u * u * ((s + 1.f) * u + s) + 1.f;
}

} // namespace

// Runs the HUD's tweens of one object in game time, so a time scale of 0
// holds them where they are.
class HudTweenRunner : public eng::Behaviour {
public:
    enum class Property { MoveX, MoveY, ScaleXY };
    // The moves use only the x part of to and from, whichever axis they move; ScaleXY uses both
    // parts. elapsed includes the delay.
    struct Job {
        Property property;
        glm::vec2 to{0.f};
        Ease ease;
        float duration, delay, elapsed = 0.f;
        bool started = false, finished = false;
        glm::vec2 from{0.f};
        eng::ObjectRef onComplete;
        std::string operation;
    };
    std::vector<Job> jobs;

    static void describe(eng::TypeBuilder<HudTweenRunner>&) {}

    void update() override {
        float dt = time().deltaTime;
        // Holds copies of target and operation, because the jobs themselves are erased before the
        // messages go out.
        std::vector<std::pair<eng::ObjectRef, std::string>> done;
        for (Job& j : jobs) {
            j.elapsed += dt;
            if (j.elapsed < j.delay) continue;
            if (!j.started) {
                // Read when the delay is over, not when the job was queued, so a delayed tween
                // starts from wherever an earlier one left the object.
                j.from = current(j.property);
                j.started = true;
            }
            // With delay 1 and duration 2, an elapsed time of 2 gives 0.5. The cap makes a long
            // frame end exactly on the target, and a zero duration jumps there at once.
            float t = j.duration > 0.f ? std::min((j.elapsed - j.delay) / j.duration, 1.f) : 1.f;
            apply(j.property, j.from + (j.to - j.from) * ease(j.ease, t));
            if (t >= 1.f) {
                done.emplace_back(j.onComplete, j.operation);
                j.finished = true;
            }
        }
        std::erase_if(jobs, [](const Job& j) { return j.finished; });
        // Completion calls may start new tweens, so they run after the loop.
        for (auto& [target, op] : done)
            if (target && !op.empty()) target->sendMessage(op);
    }

private:
    glm::vec2 current(Property p) const {
        eng::Transform& t = transform();
        if (p == Property::ScaleXY) return {t.localScale().x, t.localScale().y};
        return {p == Property::MoveX ? t.localPosition().x : t.localPosition().y, 0.f};
    }
    // Reads the transform afresh and replaces only its own part, so X, Y and scale tweens can run
    // together on one object.
    void apply(Property p, glm::vec2 v) {
        eng::Transform& t = transform();
        glm::vec3 pos = t.localPosition(), scale = t.localScale();
        if (p == Property::MoveX) t.setLocalPosition({v.x, pos.y, pos.z});
        else if (p == Property::MoveY) t.setLocalPosition({pos.x, v.x, pos.z});
        else t.setLocalScale({v.x, v.y, scale.z});
    }
};

namespace hud_tweens {
namespace {

// A new job does not replace a running one. If two drive the same property, the later in the list
// has the last word each frame.
void add(eng::SceneObject& object, HudTweenRunner::Job job) {
    auto* runner = object.getComponent<HudTweenRunner>();
    if (!runner) runner = object.addComponent<HudTweenRunner>();
    if (runner) runner->jobs.push_back(std::move(job));
}

HudTweenRunner::Job job(HudTweenRunner::Property p, glm::vec2 to, Ease ease, float duration, float delay,
                        eng::SceneObject* onComplete, const char* operation) {
    HudTweenRunner::Job j{p, to, ease, duration, delay};
    j.onComplete.reset(onComplete);
    // A null operation leaves the string empty, and update then sends nothing.
    if (operation) j.operation = operation;
    return j;
}

} // namespace

void moveLocal(eng::SceneObject& object, Axis axis, float to, Ease ease, float duration, float delay,
               eng::SceneObject* onComplete, const char* operation) {
    auto p = axis == Axis::X ? HudTweenRunner::Property::MoveX : HudTweenRunner::Property::MoveY;
    add(object, job(p, {to, 0.f}, ease, duration, delay, onComplete, operation));
}

void scaleXY(eng::SceneObject& object, glm::vec2 to, Ease ease, float duration, float delay,
             eng::SceneObject* onComplete, const char* operation) {
    add(object, job(HudTweenRunner::Property::ScaleXY, to, ease, duration, delay, onComplete, operation));
}

} // namespace hud_tweens

ENG_REGISTER_COMPONENT(HudTweenRunner, "HudTweenRunner");
