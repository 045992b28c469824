/*
 * Publishes the length of the height ray to the store, where FlightPad reads it to decide whether
 * a descent may start; until the first hit it reads 0.
 */
#include "helicopter/AltitudeSensor.h"

#include "helicopter/HeightRay.h"
#include "state/GameKeys.h"

#include "platform/core/Runtime.h"
#include "platform/core/TypeBuilder.h"
#include "platform/store/Store.h"

void AltitudeSensor::describe(eng::TypeBuilder<AltitudeSensor>&) {}
ENG_REGISTER_COMPONENT(AltitudeSensor, "altitude");

void AltitudeSensor::start() {
    store().set(key::raydis, 0.f);
}

void AltitudeSensor::update() {
    if (!castHeightRay(*this, myRay, hit)) return;
    store().set(key::raydis, hit.distance);
}
