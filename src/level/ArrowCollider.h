#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/SceneObject.h"

#include <vector>

namespace eng {
template <class T> class TypeBuilder;
}

// The list of objective targets, on an object that travels to them (a
// trigger volume on one side). Reaching the current target hides it and
// moves on to the next, back to the first after the last.
class ArrowCollider : public eng::Behaviour {
public:
    eng::ObjectRef targetObjects;
    std::vector<eng::ObjectRef> waypoints;
    eng::ObjectRef waypoint;

    int index() const { return WPindexPointer; }
    // Fills every slot of waypoints with the child of targetObjects at its index.
    void loadTargets();

    void start() override;
    void onTriggerEnter(eng::Collider& other) override;

    static void describe(eng::TypeBuilder<ArrowCollider>& t);

private:
    int WPindexPointer = 0;
};
