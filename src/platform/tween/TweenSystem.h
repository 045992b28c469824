#pragma once
#include "platform/core/SceneObject.h"
#include "platform/core/Service.h"
#include "platform/tween/Ease.h"

#include <cstdint>
#include <glm/vec3.hpp>
#include <optional>
#include <string>
#include <vector>

namespace eng {

enum class LoopType { None, Loop, PingPong };

// Target values of a tween; axes left empty are not touched.
struct Axes {
    std::optional<float> x{}, y{}, z{};
};

struct TweenOptions {
    float time = 1.f;  // seconds of game time per pass
    float delay = 0.f; // seconds of game time before it starts
    Ease ease = Ease::OutExpo;
    LoopType loop = LoopType::None;
    bool local = false; // position tweens: local instead of world position
    // When a tween without loop ends: this operation is called by name on
    // onCompleteTarget (the tweened object when empty).
    std::string onComplete{};
    ObjectRef onCompleteTarget{};
};

using TweenId = uint64_t;

// Moves and scales objects over time:
//   tweens.moveTo(obj, {.y = 0.8f}, {.time = 1, .delay = 7, .ease = Ease::OutBack});
//   tweens.scaleTo(obj, {0.2f, 0.2f}, {.time = 0.3f, .ease = Ease::InBack, .onComplete = "done"});
// Tweens advance after routines (frame step 5) on game time, so a time scale
// of 0 holds them, and an inactive object's tweens wait. A tween takes its
// start value when its delay is over; it then replaces the running tweens of
// the same kind on the same axes of that object. A tween whose object is
// destroyed ends silently. A looping tween never completes.
class TweenSystem : public Service {
public:
    TweenSystem() = default;
    explicit TweenSystem(Runtime&) {}
    ServicePhase phase() const override { return ServicePhase::Simulation; }

    TweenId moveTo(SceneObject& object, Axes target, TweenOptions options = {});
    TweenId scaleTo(SceneObject& object, Axes target, TweenOptions options = {});

    void stop(TweenId id);
    // Stops every tween of the object; no completion calls.
    void stopAll(SceneObject& object);
    bool isTweening(const SceneObject& object) const;
    size_t running() const;

    void afterRoutines(Runtime& runtime, float dt) override;

private:
    enum class Kind { Move, Scale };
    struct Tween {
        TweenId id;
        Kind kind;
        ObjectRef object;
        Axes target;
        TweenOptions options;
        float delayLeft;
        float elapsed = 0.f;
        bool started = false;
        bool dead = false;
        glm::vec3 from{0.f};
    };
    TweenId add(Kind kind, SceneObject& object, Axes target, TweenOptions options);
    void begin(Tween& t);
    // Advances one tween; true when it has just completed.
    bool advance(Tween& t, float dt);
    static glm::vec3 read(const Tween& t);
    static void write(const Tween& t, const glm::vec3& v);
    void complete(Runtime& runtime, const Tween& t);

    std::vector<Tween> tweens_;
    TweenId lastId_ = 0;
};

} // namespace eng
