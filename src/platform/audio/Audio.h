#pragma once
#include "platform/core/Service.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace eng {

// Sound playback. Clips are resource paths ("Audio/crash") of WAV files in
// the asset folders, or of Ogg Vorbis files where a build compressed them. Until openDevice succeeds (headless runs and
// tests) the service plays silently: it still keeps track of every voice and its length, so that what was played can be
// checked. Sounds run on real time: pausing the game (time scale 0) does not pause them.
//
// The mix never clips: every channel is played at its voice's volume times
// one mix gain, which drops at once (before a new voice is heard) when the
// peaks of all playing voices would add past full scale, and recovers over
// a fraction of a second. A clip plays on at most kMaxVoicesPerClip voices;
// a further start takes the place of its oldest one.
class Audio : public Service {
public:
    explicit Audio(Runtime& runtime);
    ~Audio() override;
    ServicePhase phase() const override { return ServicePhase::Output; }

    // Opens the sound device, trying the default driver, then pulseaudio,
    // alsa and dummy. False, logged, when none opens: playback stays silent.
    // Looping voices started before it opened (a scene's music) are heard
    // from then on.
    bool openDevice();
    bool deviceOpen() const;
    // The driver that opened, or empty.
    const std::string& driver() const { return driver_; }

    static constexpr int kMaxVoicesPerClip = 4;
    static constexpr float kMixCeiling = 0.95f; // of full scale

    using Voice = uint64_t; // 0 is no voice
    // Starts a clip; 0 when the clip cannot be found (logged once per clip).
    Voice play(const std::string& clip, float volume, bool loop);
    void stop(Voice voice);
    void setVolume(Voice voice, float volume);
    // Playback speed of a looping voice, 1 as recorded: 2 plays it an octave
    // higher and twice as fast. Other voices keep 1.
    void setPitch(Voice voice, float pitch);
    float pitch(Voice voice) const;
    bool isPlaying(Voice voice) const;
    void stopAll();

    // One music track that plays on across scene loads: asking again for the
    // clip that plays carries it on (at the new volume), another clip takes
    // its place, an empty clip stops it. Under the mute like every voice.
    void playMusic(const std::string& clip, float volume);
    // The clip of the music playing now, or empty.
    std::string musicClip() const;
    // Silences everything (the player's sound setting) without stopping it.
    void setMuted(bool muted);
    bool muted() const { return muted_; }
    // The gain the mix plays at now, 1 when the voices leave room.
    float mixGain() const { return mixGain_; }

    // Seconds of a clip, or a negative number when it cannot be found.
    float clipSeconds(const std::string& clip);
    // How many times a clip was asked to play, found or not.
    int playCount(const std::string& clip) const;
    // The clips of the voices playing now, in the order they started.
    std::vector<std::string> playingClips() const;

    void endFrame(Runtime&) override;
    void shutdown(Runtime&) override;

    struct Device;
    struct Clip {
        std::string file; // empty when missing
        float seconds = -1.f;
        float peak = 1.f; // of the loaded samples, 0..1
        void* chunk = nullptr;
    };

private:
    struct VoiceState {
        std::string clip;
        bool loop = false;
        double started = 0.0;
        float seconds = 0.f;
        int channel = -1;
        float pitch = 1.f;
        float volume = 1.f;
        float peak = 1.f;
    };
    Clip* clip(const std::string& name);
    bool loadSamples(Clip& c, const std::string& name);
    void startChannel(Voice id, VoiceState& v, Clip& c);
    void pitchLoop(int channel, void* chunk);
    bool voiceAlive(const VoiceState& v) const;
    void release(VoiceState& v);
    void makeRoomFor(const std::string& clip);
    int freeChannel(); // a mixer channel that plays nothing, or -1
    // Sets the mix gain for the voices now playing (at once when it must
    // drop, else at most `rise` higher) and gives every channel its volume.
    void applyMixGain(float rise);
    void applyVolume(const VoiceState& v);

    Runtime& runtime_;
    std::unique_ptr<Device> device_;
    std::string driver_;
    std::unordered_map<std::string, Clip> clips_;
    std::unordered_map<Voice, VoiceState> voices_;
    std::vector<Voice> order_;
    std::unordered_map<std::string, int> playCounts_;
    Voice lastVoice_ = 0;
    Voice music_ = 0;
    bool muted_ = false;
    float mixGain_ = 1.f;
};

} // namespace eng
