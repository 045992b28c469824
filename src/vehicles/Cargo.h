#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneObject.h"

namespace eng {
template <class T> class TypeBuilder;
} // namespace eng

// A load that must not touch the ground: meeting an object named "Hardle",
// "Mountain", "Road", "Bridge" or "Ground" shows the crash effect and ends
// the level as a crash one second later. Names count here, not tags.
class Cargo : public eng::Behaviour {
public:
    static void describe(eng::TypeBuilder<Cargo>& t);

    eng::ObjectRef crash;

    void start() override;
    void onCollisionEnter(const eng::Collision& collision) override;

    eng::Routine waitJgr();
};
