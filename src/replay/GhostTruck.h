#pragma once
#include "replay/GhostPath.h"

#include "platform/core/Behaviour.h"

#include <vector>

namespace eng {
class Runtime;
class SceneObject;
template <class T> class TypeBuilder;
} // namespace eng

// The ghost of a recorded run: a translucent copy of the vehicle's meshes,
// with nothing that collides or acts, following the run's path by the game
// time since the level began.
class GhostTruck : public eng::Behaviour {
public:
    static constexpr float kOpacity = 0.35f;

    GhostPath path;
    double startTime = 0.0; // game time at which the level began

    void lateUpdate() override;
    // A ghost shaped like model (its active meshes; parts that carry a
    // behaviour, such as the objective arrow, and the parts in leaveOut,
    // with all beneath them, are left out).
    static eng::SceneObject& place(eng::Runtime& runtime, const eng::SceneObject& model, GhostPath path,
                                   double startTime, const std::vector<const eng::SceneObject*>& leaveOut = {});

    static void describe(eng::TypeBuilder<GhostTruck>& t);
};
