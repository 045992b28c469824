#pragma once
#include "platform/audio/Audio.h"
#include "platform/core/Behaviour.h"

#include <string>

namespace eng {
class SceneObject;
template <class T> class TypeBuilder;
} // namespace eng

// The one skid sound of a vehicle: its wheels report how hard they slide
// and a single looping voice plays at the loudest of them, so four sliding
// wheels sound like one vehicle skidding, louder the harder it slides.
class SkidVoice : public eng::Behaviour {
public:
    // The voice of the vehicle a wheel object belongs to (its nearest
    // object with a rigid body, else the wheel's own object); made on first use.
    static SkidVoice& of(eng::SceneObject& wheelObject);

    // A wheel slides this frame: `strength` 0 (just past its threshold) to
    // 1 (hard), with the clip and full volume of its skid sound template,
    // and how fast (per second) the voice falls silent after the slide.
    void report(float strength, const std::string& clip, float fullVolume, float release);

    float volume() const { return volume_; }
    bool playing() const { return voice_ != 0; }

    void lateUpdate() override;
    void onDisable() override;
    void onDestroy() override;
    static void describe(eng::TypeBuilder<SkidVoice>& t);

private:
    void silence();

    std::string clip_;
    float fullVolume_ = 1.f;
    float release_ = 15.f;
    float wanted_ = 0.f; // loudest report of this frame, 0..1
    float volume_ = 0.f;
    eng::Audio::Voice voice_ = 0;
};
