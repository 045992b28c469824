#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/SceneObject.h"

namespace eng {
template <class T> class TypeBuilder;
}

// Trails a focus point fixed behind and above its target, with separate
// smoothing across and up, in the physics steps.
class UberFollow : public eng::Behaviour {
public:
    eng::ObjectRef target;
    float distance = 3.f;
    float height = 1.f;
    float heightSmooth = 0.5f;
    float distanceSmooth = 0.15f;

    void SetCameraTarget(eng::SceneObject* t) { target.reset(t); }
    void GoBabyGo() { enabled = true; }
    eng::SceneObject* focusPoint() const { return focus.get(); }

    void start() override;
    void fixedUpdate() override;

    static void describe(eng::TypeBuilder<UberFollow>& t);

private:
    eng::ObjectRef focus;
};
