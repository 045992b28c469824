#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/SceneObject.h"

namespace eng {
template <class T> class TypeBuilder;
}

// The high view: follows the object tagged "Truck" with the follow step
// from far above it (14 behind and 50 up from its second frame on).
class HighFollowCamera : public eng::Behaviour {
public:
    static constexpr float kDistance = 14.f, kHeight = 50.f;

    eng::ObjectRef target;
    float distance = 6.f;
    float height = 1.5f;
    float heightDamping = 2.f;
    float rotationDamping = 3.f;
    eng::ObjectRef tempObj;
    float side = 0.f;

    void lateUpdate() override;

    static void describe(eng::TypeBuilder<HighFollowCamera>& t);
};
