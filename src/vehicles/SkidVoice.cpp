/*
 * Merges the skid reports of a vehicle's wheels into one looping voice. Each report can only raise
 * the wanted loudness; the late update turns it into the playing volume and clears it, so a
 * sliding wheel has to report again every frame.
 */
#include "vehicles/SkidVoice.h"

#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeBuilder.h"
#include "platform/physics/RigidBody.h"

#include <algorithm>

void SkidVoice::describe(eng::TypeBuilder<SkidVoice>&) {}
ENG_REGISTER_COMPONENT(SkidVoice, "SkidVoice");

SkidVoice& SkidVoice::of(eng::SceneObject& wheelObject) {
    auto* body = wheelObject.getComponentInParent<eng::RigidBody>();
    eng::SceneObject& vehicle = body ? body->object() : wheelObject;
    if (auto* voice = vehicle.getComponent<SkidVoice>()) return *voice;
    return *vehicle.addComponent<SkidVoice>();
}

void SkidVoice::report(float strength, const std::string& clip, float fullVolume, float release) {
    if (clip.empty()) return;
    // The old loop must stop first, since lateUpdate() starts a clip only when no voice is
    // playing.
    if (clip != clip_) {
        silence();
        clip_ = clip;
    }
    // Loudness is a maximum, but these two come from the frame's last report.
    fullVolume_ = fullVolume;
    release_ = release;
    // Even a slide just past the threshold is heard.
    wanted_ = std::max(wanted_, 0.35f + 0.65f * std::clamp(strength, 0.f, 1.f));
}

void SkidVoice::lateUpdate() {
    const float dt = time().deltaTime;
    // Attack at once, release over a few frames, so a slide's wobble does not flutter.
    volume_ = wanted_ >= volume_ ? wanted_ : std::max(wanted_, volume_ - release_ * dt);
    // At a release of 15 and 60 frames a second, full volume drops 0.25 a frame, silent after
    // four.
    wanted_ = 0.f;
    if (dt <= 0.f) volume_ = 0.f; // paused
    auto& audio = runtime().service<eng::Audio>();
    if (volume_ <= 0.f) {
        silence();
        return;
    }
    if (!voice_ || !audio.isPlaying(voice_)) voice_ = audio.play(clip_, volume_ * fullVolume_, true);
    else audio.setVolume(voice_, volume_ * fullVolume_);
}

void SkidVoice::silence() {
    if (voice_) runtime().service<eng::Audio>().stop(voice_);
    voice_ = 0;
    volume_ = 0.f;
}

void SkidVoice::onDisable() {
    silence();
}

void SkidVoice::onDestroy() {
    silence();
}
