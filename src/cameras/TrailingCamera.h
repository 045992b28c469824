#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/SceneObject.h"

namespace eng {
template <class T> class TypeBuilder;
}

// Trails a focus point fixed behind and above its target, in the physics
// steps: each step closes that share of the way to it, across and up apart.
class TrailingCamera : public eng::Behaviour {
public:
    eng::ObjectRef target;
    float distance = 3.f; // the focus behind the target, m
    float height = 1.f;   // and above it, m
    float heightSmooth = 0.5f;
    float distanceSmooth = 0.15f;

    // The focus moves to the new target.
    void SetCameraTarget(eng::SceneObject* t);
    void GoBabyGo() { enabled = true; }
    eng::SceneObject* focusPoint() const { return focus.get(); }

    void start() override;
    void fixedUpdate() override;

    static void describe(eng::TypeBuilder<TrailingCamera>& t);

private:
    void placeFocus();
    eng::ObjectRef focus;
};
