#include "helicopter/altitude.h"

#include "helicopter/HeightRay.h"
#include "state/GameKeys.h"

#include "platform/core/Runtime.h"
#include "platform/core/TypeBuilder.h"
#include "platform/store/Store.h"

void altitude::describe(eng::TypeBuilder<altitude>&) {}
ENG_REGISTER_COMPONENT(altitude, "altitude");

void altitude::start() {
    store().set(key::raydis, 0.f);
}

void altitude::update() {
    if (!castHeightRay(*this, myRay, hit)) return;
    store().set(key::raydis, hit.distance);
}
