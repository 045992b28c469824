#include "run/LevelRun.h"

#include "state/GameKeys.h"

#include "platform/core/Runtime.h"
#include "platform/store/Store.h"

void LevelRun::begin(const LevelRules& rules, bool clockAtStart) {
    // The player's vehicle is carried over because it may be set before the rules arrive; every
    // other field returns to its default.
    s_ = State{.rules = rules, .begun = true, .player = s_.player};
    s_.runTimer = s_.countdown = rules.timeLimit;
    s_.timeShare = 1.f;
    s_.lives = rules.lives;
    s_.earning = rules.earning;
    s_.clockStarted = clockAtStart;
}

void LevelRun::sceneUnloading(eng::Runtime&) {
    s_ = State{};
}

void LevelRun::setHalt(Halt reason, bool on) {
    // Each reason owns one bit, so they overlap freely: Menu and Intro together give 5, and
    // clearing Menu leaves 4, still halted.
    if (on) s_.halts |= uint8_t(reason);
    else s_.halts &= uint8_t(~uint8_t(reason));
}

// Only counts the life down; the referee ends the level when it next finds none left. Calls during
// the guard time are ignored, so one long contact costs one life.
void LevelRun::loseLife() {
    if (!running() || !canLoseLife()) return;
    s_.lifeGuard = kLifeGuard;
    s_.lives -= 1;
}

void LevelRun::crash() {
    // Also where no rules began the run: a crash always ends the level.
    if (s_.result != RunResult::Running) return;
    end(RunResult::Crash, 0, 0);
}

void LevelRun::afterRoutines(eng::Runtime&, float dt) {
    if (!running()) return;
    if (s_.lifeGuard > 0.f) s_.lifeGuard -= dt;
    if (!halted() && s_.clockStarted) {
        s_.runTimer -= dt;
        // Against the level's whole limit, so that the bar empties as the
        // run timer falls and a quicker finish lands in a better band.
        s_.timeShare = s_.rules.timeLimit > 0.f ? (s_.runTimer - dt) / s_.rules.timeLimit : 0.f;
    }
    // Checked in this order, the last that holds wins.
    RunResult result = RunResult::Running;
    if (s_.clockStarted && s_.finishReached) result = RunResult::Complete;
    if (s_.countdown <= 0.f) result = RunResult::TimeUp;
    if (s_.lives <= 0) result = RunResult::Crash;
    s_.countdown -= dt;
    // A finish pays the band it was in before this frame's share moved it on.
    if (result == RunResult::Complete) end(result, s_.earning, int(s_.runTimer));
    else if (result != RunResult::Running) end(result, 0, 0);
    else payBands(s_.timeShare, s_.lives, s_.earning, s_.star);
}

void LevelRun::payBands(float v, int lives, int& earning, int& star) {
    // With one life, a share of 0.5 first gets 150 and 3 stars here, then 120 and 2 stars from the
    // next band.
    if (v >= 0.5f && v <= 0.9f) {
        earning = 150;
        if (lives >= 1) star = 3;
    }
    if (v >= 0.3f && v <= 0.5f) {
        earning = 120;
        if (lives >= 1) star = 2;
    }
    if (v > 0.f && v <= 0.3f) {
        earning = 90;
        if (lives >= 1) star = 1;
    }
    if (v <= 0.f) star = 0;
}

void LevelRun::end(RunResult result, int earned, int seconds) {
    // Leaving Running makes running() false, so later frames and crashes cannot end the level a
    // second time.
    s_.result = result;
    if (result != RunResult::Complete) s_.star = 0;
    eng::Store& s = runtime_.service<eng::Store>();
    s.set(key::Earning, earned);
    s.set(key::TimeInt, seconds);
    s.set(key::star, s_.star);
    s.set(key::GameOver, std::string(result == RunResult::Complete ? "LevelComplete"
                                     : result == RunResult::TimeUp ? "TimeUp"
                                                                   : "Crash"));
    runtime_.requestLoad("Game Over");
}
