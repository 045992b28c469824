/*
 * Handles the helicopter's crash: a collision with an obstacle shows the crash object, freezes the
 * body, vibrates the device and costs a life. The rigid body is looked up through the parents, and
 * the flight scripts are then taken from the object that holds that body. In the other direction,
 * update makes the body non-kinematic in each frame where the store's flag is 1.
 */
#include "helicopter/HeliControlCS.h"

#include "helicopter/HeliFlight.h"
#include "run/LevelRun.h"
#include "state/GameKeys.h"

#include "platform/core/Runtime.h"
#include "platform/core/TypeBuilder.h"
#include "platform/device/Device.h"
#include "platform/physics/Collision.h"
#include "platform/physics/RigidBody.h"
#include "platform/store/Store.h"

void HeliControlCS::describe(eng::TypeBuilder<HeliControlCS>& t) {
    t.field("crash", &HeliControlCS::crash);
}
ENG_REGISTER_COMPONENT(HeliControlCS, "HeliControlCS");

void HeliControlCS::start() {
    if (crash) crash->setActive(false);
}

eng::RigidBody* HeliControlCS::body() const {
    return object().getComponentInParent<eng::RigidBody>();
}

void HeliControlCS::update() {
    if (store().get(key::upBtn) == 1)
        if (eng::RigidBody* rb = body()) rb->setKinematic(false);
}

void HeliControlCS::onCollisionEnter(const eng::Collision& collision) {
    if (!collision.object || !collision.object->compareTag("Hardle")) return;
    if (crash) crash->setActive(true);
    stopFlying();
    device().vibrate();
    runtime().service<LevelRun>().loseLife();
}

void HeliControlCS::stopFlying() {
    eng::RigidBody* rb = body();
    // Without a rigid body the flight scripts keep running too, since they are searched for on the
    // body's object.
    if (!rb) return;
    rb->setKinematic(true);
    // A kinematic body still goes where the flight script moves it: the
    // helicopter only stays where it hit when that script stops too.
    for (HeliFlight* flight : rb->object().getComponents<HeliFlight>()) flight->enabled = false;
}
