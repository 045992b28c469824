#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/SceneObject.h"

namespace eng {
template <class T> class TypeBuilder;
}

// A traffic car that drives straight ahead and, while it is inside a volume
// tagged "signal", turns toward the heading of `tempobj` (world +x).
class TrafficCar : public eng::Behaviour {
public:
    float speed = 0.f; // m/s
    eng::ObjectRef tempobj;

    bool turning() const { return turn; }

    void start() override;
    void update() override;
    void onTriggerEnter(eng::Collider& other) override;
    void onTriggerExit(eng::Collider& other) override;

    static void describe(eng::TypeBuilder<TrafficCar>& t);

private:
    bool turn = false;
};
