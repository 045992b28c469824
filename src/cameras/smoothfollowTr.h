#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/SceneObject.h"

namespace eng {
template <class T> class TypeBuilder;
}

// A high camera that follows the truck from far above (14 behind, 50 up
// from its second frame on).
class smoothfollowTr : public eng::Behaviour {
public:
    eng::ObjectRef target;
    float distance = 6.f;
    float height = 1.5f;
    float heightDamping = 2.f;
    float rotationDamping = 3.f;
    eng::ObjectRef tempObj;
    float side = 0.f;

    void lateUpdate() override;

    static void describe(eng::TypeBuilder<smoothfollowTr>& t);
};
