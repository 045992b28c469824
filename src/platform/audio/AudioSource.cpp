/*
 * Ties voices of the Audio service to a component: one main voice, replaced on each play, and a
 * list of one-shots that sound over it. Enabling the component may start the main voice, and
 * disabling or destroying it stops both kinds. Volume and pitch are kept in the fields as well, so
 * they carry over to the next play.
 */
#include "platform/audio/AudioSource.h"

#include "platform/core/Runtime.h"
#include "platform/core/TypeBuilder.h"

#include <algorithm>

namespace eng {

// Copies the settings but not the voices, so a copy cannot stop or change the sounds of its
// original.
AudioSource::AudioSource(const AudioSource& o)
    : Component(o), clip(o.clip), volume(o.volume), pitch(o.pitch), loop(o.loop), playOnAwake(o.playOnAwake) {}

Audio* AudioSource::audio() const {
    return &runtime().service<Audio>();
}

void AudioSource::play() {
    Audio* a = audio();
    a->stop(voice_);
    voice_ = clip.empty() ? 0 : a->play(clip, volume, loop);
    // A new voice runs at speed 1, so only another value needs sending; Audio ignores it for a
    // clip that does not loop.
    if (pitch != 1.f) a->setPitch(voice_, pitch);
}

void AudioSource::playOneShot(const std::string& oneShotClip) {
    const std::string& which = oneShotClip.empty() ? clip : oneShotClip;
    if (which.empty()) return;
    Audio* a = audio();
    // Ended one-shots are dropped here, which keeps the list from growing with every sound.
    std::erase_if(oneShots_, [&](Audio::Voice v) { return !a->isPlaying(v); });
    if (Audio::Voice v = a->play(which, volume, false)) oneShots_.push_back(v);
}

void AudioSource::stop() {
    // Unlike play, this copes with there being no Audio service, in which case there is nothing to
    // stop.
    Audio* a = runtime().findService<Audio>();
    if (!a) return;
    a->stop(voice_);
    for (Audio::Voice v : oneShots_) a->stop(v);
    voice_ = 0;
    oneShots_.clear();
}

bool AudioSource::isPlaying() const {
    Audio* a = runtime().findService<Audio>();
    if (!a) return false;
    return a->isPlaying(voice_) ||
           std::any_of(oneShots_.begin(), oneShots_.end(), [&](Audio::Voice v) { return a->isPlaying(v); });
}

void AudioSource::setVolume(float v) {
    volume = v;
    // Reaches the main voice only; one-shots keep the volume they started with.
    if (Audio* a = runtime().findService<Audio>()) a->setVolume(voice_, v);
}

void AudioSource::setPitch(float p) {
    pitch = p;
    if (Audio* a = runtime().findService<Audio>()) a->setPitch(voice_, p);
}

void AudioSource::onEnable() {
    if (playOnAwake && !clip.empty()) play();
}
void AudioSource::onDisable() {
    stop();
}
void AudioSource::onDestroy() {
    stop();
}

void AudioSource::describe(TypeBuilder<AudioSource>& t) {
    t.field("clip", &AudioSource::clip)
        .field("volume", &AudioSource::volume)
        .field("pitch", &AudioSource::pitch)
        .field("loop", &AudioSource::loop)
        .field("playOnAwake", &AudioSource::playOnAwake)
        .op("play", &AudioSource::play)
        .op("stop", &AudioSource::stop)
        .op("playOneShot", &AudioSource::playOneShot);
}

ENG_REGISTER_COMPONENT(AudioSource, "AudioSource");

} // namespace eng
