#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/SceneObject.h"

namespace eng {
template <class T> class TypeBuilder;
}

// The main menu's truck: drives along its forward axis toward `target` at
// 10 units a second until its trigger volume meets `target`'s collider;
// then it stays and writes "pausetouch" 1, which stops the x spinners.
class TruckMainMenu : public eng::Behaviour {
public:
    eng::ObjectRef target;
    bool flag = true;

    static constexpr float kSpeed = 10.f;

    void update() override;
    void onTriggerEnter(eng::Collider& other) override;

    static void describe(eng::TypeBuilder<TruckMainMenu>& t);
};
