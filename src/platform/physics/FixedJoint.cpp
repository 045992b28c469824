/*
 * Tells the physics world when a joint appears, changes partner or goes away, with
 * handle_.registered as the switch between the two states. A partner set while the joint is
 * disabled is only stored; onEnable then reports the joint with it.
 */
#include "platform/physics/FixedJoint.h"

#include "platform/core/Runtime.h"
#include "platform/core/TypeBuilder.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"

namespace eng {

void FixedJoint::setConnectedBody(RigidBody* partner) {
    connectedBody_.reset(partner);
    if (handle_.registered) runtime().service<PhysicsWorld>().jointChanged(*this);
}

bool FixedJoint::connected() const {
    return handle_.entry != nullptr && runtime().service<PhysicsWorld>().jointHolds(*this);
}

void FixedJoint::onEnable() {
    if (handle_.registered) return;
    handle_.registered = true;
    runtime().service<PhysicsWorld>().jointChanged(*this);
}

void FixedJoint::onDisable() {
    if (!handle_.registered) return;
    handle_.registered = false;
    runtime().service<PhysicsWorld>().jointRemoved(*this);
}

void FixedJoint::onDestroy() {
    // If the joint was disabled earlier, registered is already false and the world does not hear
    // of the removal twice.
    onDisable();
}

void FixedJoint::describe(TypeBuilder<FixedJoint>& t) {
    t.field("connectedBody", &FixedJoint::connectedBody_)
        .field("angularLimits", &FixedJoint::angularLimits_)
        .field("breakImpulse", &FixedJoint::breakImpulse_);
}

ENG_REGISTER_COMPONENT(FixedJoint, "FixedJoint");

} // namespace eng
