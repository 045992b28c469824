#pragma once
#include "platform/core/Behaviour.h"

namespace eng {
template <class T> class TypeBuilder;
}

// Couples a trailer to the player's truck: on the trailer's hitch, beside a
// FixedJoint, it gives the joint the truck tagged "Truck" as its partner as
// soon as one is active. A level places every truck on one start, so one
// trailer standing behind it serves whichever truck the player chose. It
// couples once: a trailer that lost its truck stays where it was left.
class TrailerHitch : public eng::Behaviour {
public:
    bool coupled() const { return coupled_; }

    void update() override;

    static void describe(eng::TypeBuilder<TrailerHitch>& t);

private:
    bool coupled_ = false;
};
