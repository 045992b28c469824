#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/SceneObject.h"

namespace eng {
template <class T> class TypeBuilder;
}

// The main menu's camera: follows the object tagged "Truck" with the follow
// step, from a distance, height and side angle picked by the key "cam".
class MenuCameraFollow : public eng::Behaviour {
public:
    eng::ObjectRef target;
    float distance = 6.f;
    float height = 1.5f;
    float heightDamping = 2.f;
    float rotationDamping = 3.f;
    eng::ObjectRef tempObj;
    float side = 0.f;

    void start() override;
    void lateUpdate() override;

    static void describe(eng::TypeBuilder<MenuCameraFollow>& t);
};
