#pragma once
#include "platform/core/Behaviour.h"

namespace eng {
template <class T> class TypeBuilder;
}

// Removes its object, with everything under it, after a lifetime of game time.
class TimedRemoval : public eng::Behaviour {
public:
    float destroyAfter = 2.f; // seconds

    void update() override;
    float age() const { return timer; }

    static void describe(eng::TypeBuilder<TimedRemoval>& t);

private:
    float timer = 0.f;
};
