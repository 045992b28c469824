#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/Ray.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/RaycastHit.h"

namespace eng {
template <class T> class TypeBuilder;
} // namespace eng

// The altitude sensor: every frame the height ray's length goes to "raydis"
// and, less 2 (never below 0), in whole feet to the HUD's altitude read-out. Over empty
// space both keep their last value.
class AltitudeSensor : public eng::Behaviour {
public:
    static void describe(eng::TypeBuilder<AltitudeSensor>& t);

    eng::RaycastHit hit;
    eng::Ray myRay;

    void start() override;
    void update() override;
};
