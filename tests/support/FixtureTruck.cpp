/*
 * Registers the two HUD test components by name; FixtureTruck's description builds on
 * DriveScript's.
 */
#include "support/HudTestSupport.h"

#include "platform/core/TypeBuilder.h"

void FixtureTruck::describe(eng::TypeBuilder<FixtureTruck>& t) {
    t.inherit<DriveScript>();
}
ENG_REGISTER_COMPONENT(FixtureTruck, "FixtureTruck");
ENG_REGISTER_COMPONENT(LoadRequestProbe, "LoadRequestProbe");
