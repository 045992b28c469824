#pragma once
#include "platform/core/Behaviour.h"

#include <string>

namespace eng {
template <class T> class TypeBuilder;
} // namespace eng

// The truck's engine note: the looping engine clip of the truck's own audio
// source rises in pitch with the road speed and grows louder under the
// pedal; the first time a gear engages, the engine is heard starting.
// Scene fields: "idlePitch", "topPitch" (at the truck's top speed),
// "throttlePitch" (added under full pedal), "idleVolume", "fullVolume",
// "response" (how fast the note follows, per second), "startClip".
class EngineSound : public eng::Behaviour {
public:
    float idlePitch = 0.8f;
    float topPitch = 1.9f;
    float throttlePitch = 0.15f;
    float idleVolume = 0.3f;
    float fullVolume = 0.6f;
    float response = 6.f;
    std::string startClip = "Audio/engineStart";

    // The pitch and volume the note heads for at this speed and pedal (0..1).
    float pitchFor(float speedShare, float throttle) const;
    float volumeFor(float speedShare, float throttle) const;
    float currentPitch() const { return pitch_; }

    void update() override;

    static void describe(eng::TypeBuilder<EngineSound>& t);

private:
    void startOnFirstGear();

    float pitch_ = 0.f, volume_ = 0.f;
    bool started_ = false;
};
