#pragma once
#include "platform/core/Behaviour.h"

namespace eng {
template <class T> class TypeBuilder;
}

// Makes a marker bob: a ping-pong tween of its position toward x and y
// taken from its local rotation's x and y components (y raised by 2).
class ArrowMovey : public eng::Behaviour {
public:
    void start() override;

    static void describe(eng::TypeBuilder<ArrowMovey>& t);
};
