/*
 * Takes a level's limits from its scene data and hands them to the LevelRun service when the
 * component awakes.
 */
#include "run/LevelRules.h"

#include "platform/core/Runtime.h"
#include "platform/core/TypeBuilder.h"

void LevelRulesData::describe(eng::TypeBuilder<LevelRulesData>& t) {
    t.field("timeLimit", &LevelRulesData::timeLimit)
        .field("lives", &LevelRulesData::lives)
        .field("earning", &LevelRulesData::earning)
        .field("bound", &LevelRulesData::bound)
        .field("clockAtStart", &LevelRulesData::clockAtStart);
}
ENG_REGISTER_COMPONENT(LevelRulesData, "LevelRules");

// begin resets all of the run's state except the player's vehicle, so a vehicle registered before
// this call is kept.
void LevelRulesData::awake() {
    runtime().service<LevelRun>().begin({.timeLimit = timeLimit, .lives = lives, .earning = earning, .bound = bound},
                                        clockAtStart);
}
