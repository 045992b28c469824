/*
 * Measures each flight in fixed steps, adding up its time and fastest fall while no wheel touches
 * ground, then judges and resets both on the first grounded step.
 */
#include "vehicles/HardLanding.h"

#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeBuilder.h"
#include "platform/device/Device.h"
#include "platform/physics/PhysicsWheel.h"
#include "platform/physics/RigidBody.h"

#include <algorithm>

void HardLanding::describe(eng::TypeBuilder<HardLanding>& t) {
    t.field("speed", &HardLanding::speed).field("airborne", &HardLanding::airborne);
}
ENG_REGISTER_COMPONENT(HardLanding, "HardLanding");

void HardLanding::fixedUpdate() {
    const eng::RigidBody* body = object().getComponent<eng::RigidBody>();
    if (!body) return;
    bool grounded = false;
    for (const eng::PhysicsWheel* w : object().getComponentsInChildren<eng::PhysicsWheel>())
        grounded = grounded || w->isGrounded();
    if (!grounded) {
        inAir_ += time().fixedDeltaTime;
        // The peak is kept because contact may already have slowed the body by the landing step.
        // Rising never counts, as the value starts at 0.
        falling_ = std::max(falling_, -body->velocity().y);
        return;
    }
    // By default 0.2 s at 5 m/s counts, but 0.1 s does not.
    if (inAir_ >= airborne && falling_ >= speed) {
        ++landings_;
        device().vibrate();
    }
    inAir_ = 0.f;
    falling_ = 0.f;
}
