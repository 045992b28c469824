/*
 * Reads a level's rules from its data, checks the numeric ones against the shared limits, and
 * hands them to the LevelRun service when the component wakes.
 */
#include "run/LevelRules.h"

#include "run/LevelRuleLimits.h"

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/TypeBuilder.h"

#include <algorithm>

namespace {
// A field read as its type, then held to its range: a load error names the
// field and the range.
template <class M> auto ranged(M LevelRulesData::*member, const level_rules::Range& range) {
    // The value is parsed as the member's own type and only then compared as a double. A lives of
    // 0 fails with "expected from 1 to 99 lives, got 0".
    return [member, range](LevelRulesData& rules, const eng::json& j, eng::LoadContext& ctx) {
        M value{};
        eng::FieldCodec<M>::load(value, j, ctx);
        if (!level_rules::within(range, double(value)))
            ctx.fail("expected " + level_rules::allowed(range) + ", got " + j.dump());
        rules.*member = value;
    };
}
} // namespace

void LevelRulesData::describe(eng::TypeBuilder<LevelRulesData>& t) {
    // The field names come from the ranges themselves, so the name read and the limit applied stay
    // paired.
    t.fieldWith(level_rules::kTimeLimit.field, ranged(&LevelRulesData::timeLimit, level_rules::kTimeLimit))
        .fieldWith(level_rules::kLives.field, ranged(&LevelRulesData::lives, level_rules::kLives))
        .fieldWith(level_rules::kEarning.field, ranged(&LevelRulesData::earning, level_rules::kEarning))
        .fieldWith(level_rules::kBound.field, ranged(&LevelRulesData::bound, level_rules::kBound))
        .field("payBands", &LevelRulesData::payBands)
        .field("clockAtStart", &LevelRulesData::clockAtStart);
}
ENG_REGISTER_COMPONENT(LevelRulesData, "LevelRules");

void LevelRulesData::awake() {
    LevelRules rules{.timeLimit = timeLimit, .lives = lives, .earning = earning, .bound = bound};
    // bandPay has a fixed size of three, so a longer list would be copied past its end; on any
    // other count it keeps its defaults.
    if (payBands.size() == rules.bandPay.size()) std::copy(payBands.begin(), payBands.end(), rules.bandPay.begin());
    else log().error("LevelRules: payBands needs three amounts of cash; the level pays 150, 120 and 90");
    runtime().service<LevelRun>().begin(rules, clockAtStart);
}
