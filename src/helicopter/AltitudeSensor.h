#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/Ray.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/RaycastHit.h"

namespace eng {
template <class T> class TypeBuilder;
} // namespace eng

// The helicopter's one height sensor: every frame the height ray's length
// from its object down to what lies below. Over empty space it keeps its
// last value.
class AltitudeSensor : public eng::Behaviour {
public:
    static void describe(eng::TypeBuilder<AltitudeSensor>& t);

    eng::RaycastHit hit;
    eng::Ray myRay;

    float height = 0.f; // metres above what lies below

    // The sensor of a helicopter (on it or below it), or null.
    static const AltitudeSensor* of(const eng::SceneObject& helicopter);

    void update() override;
};
