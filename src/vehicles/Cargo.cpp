/*
 * Turns a touch of the listed ground names into a lost run: the collision handler shows the effect
 * and stores the cause at once, and the routine it starts reports the crash to LevelRun
 * afterwards.
 */
#include "vehicles/Cargo.h"

#include "run/LevelRun.h"

#include "platform/core/Runtime.h"
#include "platform/core/TypeBuilder.h"
#include "platform/physics/Collision.h"
#include "platform/store/Store.h"
#include "state/GameKeys.h"

#include <algorithm>
#include <array>
#include <string_view>

void Cargo::describe(eng::TypeBuilder<Cargo>& t) {
    t.field("crash", &Cargo::crash);
}
ENG_REGISTER_COMPONENT(Cargo, "Cargo");

namespace {
constexpr std::array<std::string_view, 5> kGroundNames = {"Hardle", "Mountain", "Road", "Bridge", "Ground"};
} // namespace

void Cargo::start() {
    if (crash) crash->setActive(false);
}

void Cargo::onCollisionEnter(const eng::Collision& collision) {
    if (!collision.object) return;
    const std::string& name = collision.object->name();
    // The match is exact and case-sensitive: "Road" counts, "Road2" does not, unlike the prefix
    // test in RoadRecovery.
    if (std::find(kGroundNames.begin(), kGroundNames.end(), name) == kGroundNames.end()) return;
    if (crash) crash->setActive(true);
    store().set(key::crashCause, "Load"); // the results say what happened
    startRoutine("waitJgr", waitJgr());
}

eng::Routine Cargo::waitJgr() {
    co_await eng::WaitSeconds{1.f};
    runtime().service<LevelRun>().crash();
}
