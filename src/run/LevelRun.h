#pragma once
#include "platform/core/SceneObject.h"
#include "platform/core/Service.h"

#include <array>
#include <cstdint>

namespace eng {
class Runtime;
}

// What a level sets for its run: its time, the player's lives, the pay
// of a finish with more than 90 % of the time left and how far the truck
// may stray from the road before it is set back on it.
struct LevelRules {
    float timeLimit = 300.f; // seconds
    int lives = 1;
    int earning = 150;  // cash
    float bound = 60.f; // metres from the last place on the road
    // Cash for a finish with 50 to 90 %, 30 to 50 % and less than 30 % of the time left.
    std::array<int, 3> bandPay{150, 120, 90};
};

enum class RunResult { Running, Complete, TimeUp, Crash };

// Why the run timer stands still; each reason has one writer.
enum class Halt : uint8_t {
    Menu = 1,         // the pause menu is open
    OutOfHands = 2,   // the truck is out of the player's hands (intro, event view, crash view)
    Intro = 4,        // the camera shows the load before the drive
    TrafficCrash = 8, // the truck ran into traffic: the level ends shortly
};

// The rules of the level being played: time, lives, result, pause, the
// clock, the finish, the pay and the stars. Actors call its verbs, views
// read it. The referee runs once a frame, after every update and routine,
// so no object's place in a scene file decides what it sees.
class LevelRun : public eng::Service {
public:
    explicit LevelRun(eng::Runtime& runtime) : runtime_(runtime) {}
    eng::ServicePhase phase() const override { return eng::ServicePhase::Simulation; }

    // A level's rules; the clock waits for startClock unless the level starts it at once.
    void begin(const LevelRules& rules, bool clockAtStart);

    // Verbs of the actors.
    void startClock() { s_.clockStarted = true; }
    void reachFinish() { s_.finishReached = true; }
    // A life goes, unless one went less than a pulse of the lives counter ago.
    void loseLife();
    // The level ends at once as a crash.
    void crash();
    void setHalt(Halt reason, bool on);
    // Takes seconds off both clocks, as a reset of the truck costs.
    void penalise(float seconds) {
        s_.runTimer -= seconds;
        s_.countdown -= seconds;
    }
    void obstacleHit() { ++s_.obstacleHits; }

    // The player's vehicle: the truck the saved truck number names among the
    // level's trucks, or the level's one vehicle.
    void setPlayerVehicle(eng::SceneObject* vehicle) { s_.player.reset(vehicle); }
    eng::SceneObject* playerVehicle() const { return s_.player.get(); }

    // Read by the views.
    bool running() const { return s_.begun && s_.result == RunResult::Running; }
    bool begun() const { return s_.begun; }
    float timeLimit() const { return s_.rules.timeLimit; }
    float bound() const { return s_.rules.bound; }
    const std::array<int, 3>& bandPay() const { return s_.rules.bandPay; }
    float runTimer() const { return s_.runTimer; }   // falls while the clock runs and nothing halts it
    float countdown() const { return s_.countdown; } // falls every frame of the level
    float timeShare() const { return s_.timeShare; } // of the limit left on the run timer
    int lives() const { return s_.lives; }
    int earning() const { return s_.earning; }
    int star() const { return s_.star; }
    bool halted() const { return s_.halts != 0; }
    bool halted(Halt reason) const { return (s_.halts & uint8_t(reason)) != 0; }
    bool clockStarted() const { return s_.clockStarted; }
    bool finishReached() const { return s_.finishReached; }
    bool canLoseLife() const { return s_.lifeGuard <= 0.f; }
    int obstacleHits() const { return s_.obstacleHits; }
    RunResult result() const { return s_.result; }

    // The referee: the clock, the result, the pay band and the stars.
    void afterRoutines(eng::Runtime&, float dt) override;
    void sceneUnloading(eng::Runtime&) override;

    // Seconds after a lost life before another can go: the lives counter's two pulses.
    static constexpr float kLifeGuard = 1.2f;

    // The pay band and stars for the share of the time left: each band tests
    // the value left by the one before, so the boundaries 0.5 and 0.3 fall to
    // the lower band; above 0.9 the level's own pay holds.
    static void payBands(float share, int lives, const std::array<int, 3>& bandPay, int& earning, int& star);

private:
    void end(RunResult result, int earned, int seconds);

    eng::Runtime& runtime_;
    // Everything of one level's run, dropped with its scene.
    struct State {
        LevelRules rules;
        bool begun = false;
        float runTimer = 0.f, countdown = 0.f, timeShare = 0.f;
        int lives = 0, earning = 0, star = 0, obstacleHits = 0;
        float lifeGuard = 0.f;
        uint8_t halts = 0;
        bool clockStarted = false, finishReached = false;
        RunResult result = RunResult::Running;
        eng::ObjectRef player;
    } s_;
};
