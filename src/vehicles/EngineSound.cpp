/*
 * Derives the engine note each frame from the speed, power and brake that DriveScript on the same
 * object left behind. update turns these into a speed share and a throttle, asks pitchFor and
 * volumeFor for targets, and eases the audio source towards them.
 */
#include "vehicles/EngineSound.h"

#include "vehicles/DriveScript.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Time.h"
#include "platform/core/TypeBuilder.h"

#include <algorithm>
#include <cmath>

void EngineSound::describe(eng::TypeBuilder<EngineSound>& t) {
    t.field("idlePitch", &EngineSound::idlePitch)
        .field("topPitch", &EngineSound::topPitch)
        .field("throttlePitch", &EngineSound::throttlePitch)
        .field("idleVolume", &EngineSound::idleVolume)
        .field("fullVolume", &EngineSound::fullVolume)
        .field("response", &EngineSound::response)
        .field("startClip", &EngineSound::startClip);
}
ENG_REGISTER_COMPONENT(EngineSound, "EngineSound");

// With the defaults, half of top speed under full throttle gives 0.8 + 1.1 x 0.5 + 0.15 = 1.5.
float EngineSound::pitchFor(float speedShare, float throttle) const {
    return idlePitch + (topPitch - idlePitch) * std::clamp(speedShare, 0.f, 1.f) + throttlePitch * throttle;
}

float EngineSound::volumeFor(float speedShare, float throttle) const {
    // Speed alone counts for at most half the load, so coasting at top speed gives 0.3 + 0.3 x 0.5
    // = 0.45 by default.
    float load = std::max(std::clamp(throttle, 0.f, 1.f), 0.5f * std::clamp(speedShare, 0.f, 1.f));
    return idleVolume + (fullVolume - idleVolume) * load;
}

void EngineSound::update() {
    auto* drive = object().getComponent<DriveScript>();
    auto* audio = object().getComponent<eng::AudioSource>();
    if (!drive || !audio) return;
    startOnFirstGear();
    // Avoids dividing by zero while no top speed is set.
    float top = drive->TopSpeed > 0.f ? drive->TopSpeed : 1.f;
    float share = std::abs(drive->speedKmh) / top;
    float throttle = drive->power != 0.f && drive->brake <= 0.f ? 1.f : 0.f;
    float wantPitch = pitchFor(share, throttle), wantVolume = volumeFor(share, throttle);
    // Real time: the note settles as a revving engine does, also in slow motion.
    float k = 1.f - std::exp(-response * time().unscaledDeltaTime);
    // Zero means no value yet: the first frame takes the target directly instead of sliding up
    // from nothing.
    pitch_ = pitch_ == 0.f ? wantPitch : pitch_ + (wantPitch - pitch_) * k;
    volume_ = volume_ == 0.f ? wantVolume : volume_ + (wantVolume - volume_) * k;
    audio->setPitch(pitch_);
    audio->setVolume(volume_);
}

void EngineSound::startOnFirstGear() {
    if (started_) return;
    auto* drive = object().getComponent<DriveScript>();
    if (!drive || drive->gear == 0.f) return;
    started_ = true;
    if (auto* audio = object().getComponent<eng::AudioSource>()) audio->playOneShot(startClip);
}
