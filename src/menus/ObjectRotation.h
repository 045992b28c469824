#pragma once
#include "platform/core/Behaviour.h"

namespace eng {
template <class T> class TypeBuilder;
}

// A constant spin of `speed` degrees a second about the chosen own axes. The
// x spin halts while "pausetouch" is 1 (the menu truck has arrived); the y
// and z spins never halt. Clears "pausetouch" when it starts.
class ObjectRotation : public eng::Behaviour {
public:
    float speed = 0.f;
    bool x = false, y = false, z = false;

    void start() override;
    void update() override;

    static void describe(eng::TypeBuilder<ObjectRotation>& t);
};
