#pragma once
#include "platform/store/Store.h"
#include "state/GameKeys.h"

namespace testing_support {

// The truck a test drives, bought as the career asks of its trucks.
inline void chooseTruck(eng::Store& store, int truck) {
    const key::Int owned[] = {key::Truck1, key::Truck2, key::Truck3, key::Truck4};
    if (truck >= 1 && truck <= 4) store.set(owned[truck - 1], 1);
    store.set(key::Truck, truck);
}

} // namespace testing_support
