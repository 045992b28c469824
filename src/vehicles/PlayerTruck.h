#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/SceneObject.h"

namespace eng {
template <class T> class TypeBuilder;
}

// The one place that maps the saved truck number to the level's truck: the
// chosen truck becomes the level run's player vehicle as the scene loads and
// is woken at its start; the others stay asleep.
class PlayerTruck : public eng::Behaviour {
public:
    static void describe(eng::TypeBuilder<PlayerTruck>& t);

    eng::ObjectRef Truck1, Truck2, Truck3, Truck4;

    void awake() override;
    void start() override;

private:
    eng::SceneObject* chosen() const;
};
