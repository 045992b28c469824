#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/Ray.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/RaycastHit.h"

namespace eng {
class RigidBody;
template <class T> class TypeBuilder;
} // namespace eng

// The helicopter's controller: the height ray into "raydis", the crash on
// an obstacle (tag "Hardle") and the switch back to a free body when
// "upBtn" is 1. It sits on the object of the helicopter's collider, turned
// so that its backward axis points down.
class HeliControlCS : public eng::Behaviour {
public:
    static void describe(eng::TypeBuilder<HeliControlCS>& t);

    eng::RaycastHit hit;
    eng::Ray myRay;
    eng::ObjectRef crash;

    void start() override;
    void update() override;
    void onCollisionEnter(const eng::Collision& collision) override;

private:
    eng::RigidBody* body() const;
    void stopFlying();
};
