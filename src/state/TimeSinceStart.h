#pragma once
#include "platform/core/Behaviour.h"

namespace eng {
template <class T> class TypeBuilder;
}

// Records the game's scaled time since start after every frame's updates.
class TimeSinceStart : public eng::Behaviour {
public:
    static float SinceTime;

    void lateUpdate() override;

    static void describe(eng::TypeBuilder<TimeSinceStart>& t);
};
