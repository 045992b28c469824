#pragma once
#include "cameras/CarryFraming.h"

#include "platform/core/Behaviour.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneObject.h"

namespace eng {
template <class T> class TypeBuilder;
}

// The level's outside camera. After all updates it sits behind and above
// its target and looks at it. At the start of a level, and again at the
// finish, it first circles the object tagged "Luggage" for `introSeconds`
// of game time, then hands the truck to the player. The key "cam" picks the view (behind, from
// either side, from above, from the cab's "Cab View", or the high view of a
// HighFollowCamera beside it); while a helicopter carries its load, the view
// frames the load's way instead, and a replay is seen through a
// TrailingCamera beside it.
class SmoothFollowLevel : public eng::Behaviour {
public:
    eng::ObjectRef target; // followed by its transform
    float distance = 6.f;
    float height = 1.5f;
    float heightDamping = 2.f;
    float rotationDamping = 3.f;
    eng::ObjectRef tempObj;
    float side = 0.f;
    eng::ObjectRef h2;
    // How long the look at the load lasts, long enough to see where the drive leads.
    float introSeconds = 2.5f;

    // The intro routine: introSeconds later control goes to the player.
    eng::Routine fireView();
    // Starts the intro routine unless it runs; offered by the name "fireView".
    void launchIntro();

    void start() override;
    void lateUpdate() override;

    static void describe(eng::TypeBuilder<SmoothFollowLevel>& t);

private:
    void followStep();
    // At the eye of the driver, looking ahead; false for a vehicle without a cab view.
    bool sitInCab();
    void applyView(int cam);
    // Gives the view to the high camera when "cam" asks for it, or to the
    // trailing camera in a replay, where this object carries them; true
    // when one of them has it.
    bool handOver(int cam);
    void setPause(bool paused);

    CarryFraming carry_;
    bool introRunning_ = false;
};
