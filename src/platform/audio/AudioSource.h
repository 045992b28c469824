#pragma once
#include "platform/audio/Audio.h"
#include "platform/core/Component.h"

#include <string>
#include <vector>

namespace eng {
template <class T> class TypeBuilder;

// Plays a clip on its object. With playOnAwake it starts whenever the object
// becomes active (a reversing beep that sounds while its object is shown);
// it stops when the object goes inactive or away.
// Scene fields: "clip" ("Audio/engine"), "volume", "pitch", "loop", "playOnAwake".
class AudioSource : public Component {
public:
    std::string clip;
    float volume = 1.f;
    float pitch = 1.f; // playback speed of a looping clip
    bool loop = false;
    bool playOnAwake = true;

    // Starts the clip from the beginning, replacing what this source played.
    void play();
    // Plays a clip once over whatever is playing; empty means the own clip.
    void playOneShot(const std::string& oneShotClip);
    // Stops the clip and every one-shot of this source.
    void stop();
    bool isPlaying() const;
    void setClip(const std::string& path) { clip = path; }
    void setVolume(float v);
    void setPitch(float p);

    AudioSource() = default;
    AudioSource(const AudioSource& o);

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    static void describe(TypeBuilder<AudioSource>& t);

private:
    Audio* audio() const;
    Audio::Voice voice_ = 0;
    std::vector<Audio::Voice> oneShots_;
};

} // namespace eng
