/*
 * Repairs the stored truck choice in awake(), first its range and then, in a career level, its
 * ownership.
 */
#include "state/DefaultTruck.h"

#include "platform/core/TypeBuilder.h"
#include "platform/store/Store.h"
#include "state/GameKeys.h"

void DefaultTruck::describe(eng::TypeBuilder<DefaultTruck>&) {}
ENG_REGISTER_COMPONENT(DefaultTruck, "DefaultTruck");

void DefaultTruck::awake() {
    eng::Store& s = store();
    int truck = s.get(key::Truck);
    if (truck < 1 || truck > 4) s.set(key::Truck, 1);
    // Any model drives the free drive; the career drives the models bought.
    const key::Int owned[] = {key::Truck1, key::Truck2, key::Truck3, key::Truck4};
    // Read again because the range check may have replaced it; the index truck - 1 needs 1 to 4.
    truck = s.get(key::Truck);
    if (s.get(key::Level) != 0 && truck > 1 && s.get(owned[truck - 1]) != 1) s.set(key::Truck, 1);
}
