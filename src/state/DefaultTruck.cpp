/*
 * Replaces an out-of-range truck number in the store when the component awakes, and leaves a valid
 * choice unwritten.
 */
#include "state/DefaultTruck.h"

#include "platform/core/TypeBuilder.h"
#include "platform/store/Store.h"
#include "state/GameKeys.h"

void DefaultTruck::describe(eng::TypeBuilder<DefaultTruck>&) {}
ENG_REGISTER_COMPONENT(DefaultTruck, "DefaultTruck");

void DefaultTruck::awake() {
    int truck = store().get(key::Truck);
    if (truck < 1 || truck > 4) store().set(key::Truck, 1);
}
