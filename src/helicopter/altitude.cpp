/*
 * Measures the height with a ray each frame, stores it under raydis and shows it on the HUD. The
 * store is written first and does not depend on the HUD being found. TouchRace reads the same
 * value to decide whether a descent may start.
 */
#include "helicopter/altitude.h"

#include "helicopter/HeightRay.h"
#include "level/HudCameraScript.h"
#include "state/GameKeys.h"

#include "platform/core/Runtime.h"
#include "platform/core/TypeBuilder.h"
#include "platform/render/UiText.h"
#include "platform/store/Store.h"

#include <algorithm>
#include <string>

void altitude::describe(eng::TypeBuilder<altitude>& t) {
    t.field("hudCameraObj", &altitude::hudCameraObj).field("hudScript", &altitude::hudScript);
}
ENG_REGISTER_COMPONENT(altitude, "altitude");

void altitude::start() {
    // At 0, TouchRace starts no descent until a first ray has hit something.
    store().set(key::raydis, 0.f);
    hudCameraObj.reset(runtime().find("Hud Camera"));
    hudScript.reset(hudCameraObj ? hudCameraObj->getComponent<HudCameraScript>() : nullptr);
}

void altitude::update() {
    if (!castHeightRay(*this, myRay, hit)) return;
    store().set(key::raydis, hit.distance);
    // The height under the sensor in whole metres, as the world measures them.
    int metres = std::max(0, int(hit.distance));
    // The cast to int cuts the fraction off: 12.9 reads " 12 m", while raydis keeps 12.9.
    if (hudScript && hudScript->Altitude) hudScript->Altitude->text = " " + std::to_string(metres) + " m";
}
