#pragma once
#include "platform/core/Behaviour.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace eng {
template <class T> class TypeBuilder;
}

// Shakes its camera after the truck hits an obstacle (key "shake" = 1).
// Every frame with the key set restarts the shake from where the camera is.
class CameraShake : public eng::Behaviour {
private:
    glm::vec3 originPosition{0.f};
    glm::quat originRotation{1.f, 0.f, 0.f, 0.f};

public:
    float shake_decay = 0.f;
    float shake_intensity = 0.f;

    void Shake();
    // After the follow camera has placed itself, so that the shake shows.
    void lateUpdate() override;

    static void describe(eng::TypeBuilder<CameraShake>& t);
};
