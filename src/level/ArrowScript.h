#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/SceneObject.h"

#include <vector>

namespace eng {
template <class T> class TypeBuilder;
}

// Target list and pointer in one: the first ten children of targetObjects,
// visited in turn; any object tagged "Target" that this object reaches is
// hidden and counts as the next target reached.
class ArrowScript : public eng::Behaviour {
public:
    static constexpr int kTargets = 10;

    eng::ObjectRef targetObjects;
    std::vector<eng::ObjectRef> waypoints;

    int index() const { return WPindexPointer; }
    eng::SceneObject* current() const { return waypoint.get(); }

    void start() override;
    void update() override;
    void onTriggerEnter(eng::Collider& other) override;

    static void describe(eng::TypeBuilder<ArrowScript>& t);

private:
    eng::ObjectRef waypoint;
    int WPindexPointer = 0;
};
