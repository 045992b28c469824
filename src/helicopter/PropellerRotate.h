#pragma once
#include "platform/core/Behaviour.h"

#include <glm/vec3.hpp>

namespace eng {
template <class T> class TypeBuilder;
} // namespace eng

// Spins a propeller at a constant rate about a fixed local axis. The angle
// follows game time, so the rotor stands still while the game is paused.
class PropellerRotate : public eng::Behaviour {
public:
    static void describe(eng::TypeBuilder<PropellerRotate>& t);

    glm::vec3 rotationAxis{0.f, 1.f, 0.f};
    float angleOffset = 0.f;        // degrees
    float angleRotationSpeed = 0.f; // degrees per second

    void lateUpdate() override;
};
