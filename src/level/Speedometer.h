#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/SceneObject.h"

namespace eng {
template <class T> class TypeBuilder;
} // namespace eng
class LevelHud;

// The HUD's speedometer: a needle over a dial and the speed in figures, both
// from the road speed of the truck the level controller drives. The dial's
// face runs from 0 at the lower left to `topSpeed` at the lower right over
// `sweep` degrees. In a level without a truck the dial hides.
// Scene fields: "hudScript", "needle", "readout" (a text mesh), "topSpeed", "sweep".
class Speedometer : public eng::Behaviour {
public:
    eng::Ref<LevelHud> hudScript;
    eng::ObjectRef needle;
    eng::ObjectRef readout;
    float topSpeed = 100.f;
    float sweep = 240.f;

    // The needle's turn about the dial's face (degrees, anticlockwise) for a speed.
    float needleAngle(float speed) const;

    void update() override;

    static void describe(eng::TypeBuilder<Speedometer>& t);

private:
    int shown_ = -1;
};
