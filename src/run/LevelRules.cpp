#include "run/LevelRules.h"

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/TypeBuilder.h"

#include <algorithm>

void LevelRulesData::describe(eng::TypeBuilder<LevelRulesData>& t) {
    t.field("timeLimit", &LevelRulesData::timeLimit)
        .field("lives", &LevelRulesData::lives)
        .field("earning", &LevelRulesData::earning)
        .field("bound", &LevelRulesData::bound)
        .field("payBands", &LevelRulesData::payBands)
        .field("clockAtStart", &LevelRulesData::clockAtStart);
}
ENG_REGISTER_COMPONENT(LevelRulesData, "LevelRules");

void LevelRulesData::awake() {
    LevelRules rules{.timeLimit = timeLimit, .lives = lives, .earning = earning, .bound = bound};
    if (payBands.size() == rules.bandPay.size()) std::copy(payBands.begin(), payBands.end(), rules.bandPay.begin());
    else log().error("LevelRules: payBands needs three amounts of cash; the level pays 150, 120 and 90");
    runtime().service<LevelRun>().begin(rules, clockAtStart);
}
