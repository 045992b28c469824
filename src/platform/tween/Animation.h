#pragma once
#include "platform/core/Behaviour.h"
#include "platform/tween/AnimationClip.h"

#include <memory>
#include <string>
#include <vector>

namespace eng {

template <class T> class TypeBuilder;

// Plays named clips on its object in game time (paused with time scale 0
// and while the object is inactive). Clip events call operations by name on
// the object, like a message. Scene fields:
//   "clips": [ <clip>, ... ] (format in AnimationClip.h),
//   "clip": the clip played when the object starts, "playAutomatically": true.
// Operations: "play" (a clip name; empty for the default clip), "stop".
class Animation : public Behaviour {
public:
    std::vector<std::shared_ptr<const AnimationClip>> clips;
    std::string clip;
    bool playAutomatically = true;

    // Starts a clip from its beginning; false (and a warning) when there is none of the name.
    bool play(const std::string& name = {});
    void stop();
    // Whether a clip (or the named clip) is playing.
    bool isPlaying(const std::string& name = {}) const;
    const AnimationClip* find(const std::string& name) const;
    float playTime() const { return time_; }

    void start() override;
    void update() override;

    static void describe(TypeBuilder<Animation>& t);

private:
    void playOp(const std::string& name) { play(name); }
    void advance(float dt);
    // Fires the events of one pass in (from, to], or [from, to] when first.
    bool fire(float from, float to, bool first);

    const AnimationClip* playing_ = nullptr;
    double time_ = 0.0;
    bool fresh_ = false;
    unsigned serial_ = 0; // changes on every play and stop, so events can tell
};

} // namespace eng
