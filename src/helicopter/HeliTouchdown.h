#pragma once
#include "platform/core/Behaviour.h"

namespace eng {
template <class T> class TypeBuilder;
} // namespace eng

// Notes that the helicopter has touched something since the level began.
class HeliTouchdown : public eng::Behaviour {
public:
    static void describe(eng::TypeBuilder<HeliTouchdown>& t);

    bool hit = false;

    void onCollisionEnter(const eng::Collision& collision) override;
};
