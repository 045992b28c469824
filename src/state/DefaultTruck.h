#pragma once
#include "platform/core/Behaviour.h"

namespace eng {
template <class T> class TypeBuilder;
}

// Makes sure a level has a truck to drive: a "Truck" outside 1 to 4 (0 on a
// run in which no truck was ever chosen), or in a career level a model not
// bought (one tried in the free drive), becomes 1, the model that is always
// owned. It acts when the scene wakes, before any script starts and reads
// the key.
class DefaultTruck : public eng::Behaviour {
public:
    void awake() override;

    static void describe(eng::TypeBuilder<DefaultTruck>& t);
};
