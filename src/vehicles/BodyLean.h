#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/SceneObject.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <vector>

namespace eng {
template <class T> class TypeBuilder;
} // namespace eng

// The truck's body riding on its springs: the parts of the body (the body
// model and its lamps) roll towards the outside of a turn and pitch nose
// down under braking and up under acceleration, as the load moves onto the
// outer or front springs, swinging in and settling like a damped spring.
// Only the look moves: the physics body, its wheels and colliders keep their
// pose, so the lean never tips the truck. Angles are in degrees, per g
// (9.81 m/s²) of sideways or forward acceleration, and never pass the limits.
class BodyLean : public eng::Behaviour {
public:
    std::vector<eng::ObjectRef> parts; // turned together about the first part's rest position
    float rollPerG = 7.f;
    float pitchPerG = 5.f;
    float maxRoll = 5.f;
    float maxPitch = 3.5f;
    float frequency = 1.6f; // Hz of the body's sway on its springs
    float damping = 0.55f;  // of critical

    // The lean now: roll positive with the right side down, pitch positive nose down.
    float roll() const { return roll_.angle; }
    float pitch() const { return pitch_.angle; }

    void start() override;
    void fixedUpdate() override;

    static void describe(eng::TypeBuilder<BodyLean>& t);

private:
    struct Sway {
        float angle = 0.f, speed = 0.f;
        void step(float target, float limit, float omega, float zeta, float dt);
    };
    struct Rest {
        eng::SceneObject* part;
        glm::vec3 position;
        glm::quat rotation;
    };
    std::vector<Rest> rest_;
    glm::vec3 lastVelocity_{0.f};
    bool measured_ = false;
    Sway roll_, pitch_;

    void place();
};
