#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Material.h"

#include <array>
#include <glm/vec3.hpp>
#include <vector>

namespace eng {
template <class T> class TypeBuilder;
class PhysicsWheel;
struct WheelHit;
} // namespace eng

// What SidewaysSkid and SkidMarks share, on the object of one physics wheel:
// while the tyre really slides, its vehicle's one skid voice (SkidVoice),
// louder the harder it slides, and a strip of quads on the ground behind
// the wheel, each joining the last contact line to the current one. A mark
// fades out and is gone 2 s after it was laid.
class SkidEffect : public eng::Behaviour {
public:
    static constexpr float kMarkLifetime = 2.f; // seconds of game time

    // A slip this many times its threshold sounds at full volume.
    static constexpr float kFullSlip = 3.f;

    float skidAt = 1.5f;       // sideways slip, m/s, from which the wheel skids
    float spinAt = 2.f;        // slip along the tread, m/s (spinning or locked), from which it skids
    float soundEmition = 15.f; // per second: how fast the skid voice falls silent after a slide
    eng::ObjectRef skidClip;   // inactive object whose AudioSource gives the skid clip and its volume
    float markWidth = 0.2f;    // half-width of a mark strip, m
    std::array<glm::vec3, 2> lastPos{};
    eng::Material skidMaterial;

    float frictionValue() const { return currentFrictionValue; }
    bool continuingStrip() const { return skidding != 0; }
    // Marks laid by this wheel that still exist.
    size_t liveMarks() const { return marks_.size(); }

    void update() override;

protected:
    // The scene fields of both variants; for their describe functions.
    template <class T> static void describeShared(eng::TypeBuilder<T>& t) {
        t.field("skidAt", &SkidEffect::skidAt)
            .field("soundEmition", &SkidEffect::soundEmition)
            .field("spinAt", &SkidEffect::spinAt)
            .field("skidSound", &SkidEffect::skidClip)
            .field("markWidth", &SkidEffect::markWidth)
            .field("skidMaterial", &SkidEffect::skidMaterial);
    }
    // How far past skidding the wheel is in this frame, given its ground
    // contact (zero in the air): its slip over the threshold, 1 at the threshold.
    virtual float slipRatio(const eng::WheelHit& hit) const = 0;

    float currentFrictionValue = 0.f;
    int skidding = 0;

private:
    void sound(float ratio);
    void skidMesh(const eng::PhysicsWheel& wheel);
    void fadeMarks();

    struct Mark {
        eng::ObjectRef object;
        float age = 0.f;
    };
    std::vector<Mark> marks_;
};
