#pragma once
#include "driving/DriverInput.h"
#include "platform/core/Behaviour.h"

namespace eng {
template <class T> class TypeBuilder;
}

// The pilot of a helicopter nobody plays: it holds the same stick all the
// time, so the helicopter flies its own pattern (a steady turn with
// `forward` flies a circle). It reads nobody's keys.
class PatrolPilot : public eng::Behaviour, public FlightController {
public:
    float climb = 0.f;
    float turn = 0.3f;
    float forward = 0.5f;

    void fill(FlightInput& input) override;
    void start() override;
    void onDestroy() override;

    static void describe(eng::TypeBuilder<PatrolPilot>& t);
};
