#pragma once
#include "platform/core/Behaviour.h"

namespace eng {
template <class T> class TypeBuilder;
}

// Makes a marker bob over what it marks: a linear ping-pong tween of its
// local position, half a second a way, toward x and y taken from its local
// rotation's x and y components (y raised by 2). An unturned marker thus
// bobs between where it stands and 2 above its parent.
class BobbingMarker : public eng::Behaviour {
public:
    static constexpr float kRise = 2.f, kHalfPeriod = 0.5f; // metres, seconds

    void start() override;

    static void describe(eng::TypeBuilder<BobbingMarker>& t);
};
