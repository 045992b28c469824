/*
 * Looks for the joint and the tagged truck each frame until both exist, then connects them once.
 */
#include "vehicles/TrailerHitch.h"

#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeBuilder.h"
#include "platform/physics/FixedJoint.h"
#include "platform/physics/RigidBody.h"

void TrailerHitch::update() {
    if (coupled_) return;
    auto* joint = object().getComponent<eng::FixedJoint>();
    eng::SceneObject* truck = runtime().findWithTag("Truck");
    auto* body = truck ? truck->getComponent<eng::RigidBody>() : nullptr;
    // The flag stays unset here, so the next frame tries again and the truck may appear late.
    if (!joint || !body) return;
    joint->setConnectedBody(body);
    coupled_ = true;
}

void TrailerHitch::describe(eng::TypeBuilder<TrailerHitch>&) {}

ENG_REGISTER_COMPONENT(TrailerHitch, "TrailerHitch");
