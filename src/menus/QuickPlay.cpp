#include "menus/QuickPlay.h"

#include "platform/core/Runtime.h"
#include "platform/core/TypeBuilder.h"
#include "platform/store/Store.h"
#include "state/GameKeys.h"

#include <string>

void QuickPlay::play() {
    eng::Store& s = store();
    if (s.getInt("Truck") < 1 || s.getInt("Truck") > 4) s.setInt("Truck", 1);
    if (s.getInt("Level") < 1) s.setInt("Level", 1);
    if (Loading) Loading->setActive(true);
    // Only the first level is built so far.
    s.setInt("Level", 1);
    runtime().requestLoad("Level" + std::to_string(s.getInt("Level")));
}

void QuickPlay::describe(eng::TypeBuilder<QuickPlay>& t) {
    t.field("Loading", &QuickPlay::Loading).field("enabled", &QuickPlay::enabled).op("play", &QuickPlay::play);
}

ENG_REGISTER_COMPONENT(QuickPlay, "QuickPlay");
