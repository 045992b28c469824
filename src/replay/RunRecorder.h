#pragma once
#include "replay/RunTape.h"

#include "platform/core/SceneObject.h"
#include "platform/core/Service.h"

#include <map>
#include <memory>
#include <optional>
#include <string>

// Records every level run, keeps the best finished run of each level as a
// ghost file beside the save, shows that ghost on the next attempt, and plays
// the last run again when asked. A replay is watched, not played: the
// devices' input is set aside (a press or the back key ends it) and the
// results screen that follows pays nothing.
class RunRecorder : public eng::Service {
public:
    explicit RunRecorder(eng::Runtime& runtime);
    eng::ServicePhase phase() const override { return eng::ServicePhase::Output; }

    // The run being played, or nothing outside a level.
    const RunTape* current() const { return current_.get(); }
    // The last run played by the player, and the last replay of it.
    const RunTape* lastRun() const { return last_.get(); }
    const RunTape* lastReplay() const { return lastReplay_.get(); }
    bool replaying() const { return playing_; }
    // The level just left was a replay (for the results screen).
    bool lastEndedAsReplay() const { return endedAsReplay_; }

    bool canReplay() const { return last_ && !last_->frames.empty(); }
    // Loads the last run's level and plays its input into it.
    void replayLastRun();
    // The frame time to run the next frame with: a replay's own, else the real one.
    float frameTime(float real) const;

    // The best finished run of a scene, from memory or from its file.
    const GhostPath* best(const std::string& scene);
    // Where a scene's ghost file lives, or empty without a save file.
    std::string ghostFile(const std::string& scene) const;

    void fixedStep(eng::Runtime&, float dt) override;
    void present(eng::Runtime&) override;
    void sceneUnloading(eng::Runtime&) override;

private:
    void onSample(float dt, const std::vector<eng::Input::Event>& fed);
    void playInto(eng::Input& input);
    void begin();
    void finish();
    void keepIfBest(const RunTape& run);
    void stopPlaying(bool toResults);

    eng::Runtime& runtime_;
    std::unique_ptr<RunTape> current_, last_, lastReplay_, pending_;
    eng::Store::Values afterRun_; // the store when a replay was asked for
    struct Best {
        std::optional<GhostPath> path;
        bool unreadable = false; // its file is left alone
    };
    std::map<std::string, Best> best_;
    eng::ObjectRef vehicle_;
    bool ghostPlaced_ = false;
    long long steps_ = 0;
    bool armed_ = false, playing_ = false, endedAsReplay_ = false;
    size_t playFrame_ = 0;
};
