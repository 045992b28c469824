#pragma once
#include "platform/core/Behaviour.h"

namespace eng {
template <class T> class TypeBuilder;
}

// A wheel spinner: turns about its own x axis by "Rotatespeed" degrees every
// frame. The key already holds one frame's angle, so frame time is not applied.
class WheelSpinner : public eng::Behaviour {
public:
    void update() override;

    static void describe(eng::TypeBuilder<WheelSpinner>& t);
};
