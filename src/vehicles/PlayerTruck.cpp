/*
 * Looks the chosen truck up separately in awake and in start, so the vehicle LevelRun knows and
 * the one woken agree only while the stored number stays the same between the two.
 */
#include "vehicles/PlayerTruck.h"

#include "run/LevelRun.h"
#include "state/GameKeys.h"

#include "platform/core/Runtime.h"
#include "platform/core/TypeBuilder.h"
#include "platform/store/Store.h"

void PlayerTruck::describe(eng::TypeBuilder<PlayerTruck>& t) {
    t.field("Truck1", &PlayerTruck::Truck1)
        .field("Truck2", &PlayerTruck::Truck2)
        .field("Truck3", &PlayerTruck::Truck3)
        .field("Truck4", &PlayerTruck::Truck4);
}
ENG_REGISTER_COMPONENT(PlayerTruck, "PlayerTruck");

eng::SceneObject* PlayerTruck::chosen() const {
    const eng::ObjectRef* trucks[] = {&Truck1, &Truck2, &Truck3, &Truck4};
    int n = store().get(key::Truck);
    // Before any choice the first truck drives.
    if (n < 1 || n > 4) n = 1;
    // Saved numbers count from 1, the array from 0: truck 3 is trucks[2].
    return trucks[n - 1]->get();
}

void PlayerTruck::awake() {
    if (eng::SceneObject* truck = chosen()) runtime().service<LevelRun>().setPlayerVehicle(truck);
}

void PlayerTruck::start() {
    if (eng::SceneObject* truck = chosen()) truck->setActive(true);
}
