/*
 * Sets the visible wheels to the ground under their physics wheels and switches the front grip
 * with the direction of travel. start() samples the normal grip; then, while the stored selection
 * is not 0, each update() places the wheels, measures the speed and picks the grip from it. Speed
 * has to be measured before the grip is chosen, or the choice would lag a frame behind.
 */
#include "vehicles/WheelPlacement.h"

#include "platform/core/Runtime.h"
#include "platform/core/TypeBuilder.h"
#include "platform/physics/PhysicsWheel.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/store/Store.h"
#include "state/GameKeys.h"

#include <cmath>

namespace {

// A curve is read, its stiffness replaced and the whole curve written back.
void setForward(eng::PhysicsWheel* w, float stiffness) {
    if (!w) return;
    eng::FrictionCurve c = w->forwardFriction();
    c.stiffness = stiffness;
    w->setForwardFriction(c);
}

void setSideways(eng::PhysicsWheel* w, float stiffness) {
    if (!w) return;
    eng::FrictionCurve c = w->sidewaysFriction();
    c.stiffness = stiffness;
    w->setSidewaysFriction(c);
}

} // namespace

void WheelPlacement::start() {
    SetValues();
}

void WheelPlacement::update() {
    // While the truck is in the player's hands, before the first hint and after it.
    if (store().get(key::selection) == 0) return;
    wheelPlacement();
    Controle();
    ReverseSlip();
}

void WheelPlacement::SetValues() {
    // A rear wheel gives the normal grip because ReverseSlip() changes only the front ones;
    // reading a front wheel again while reversing would take the lowered values as normal.
    if (wheelRR) {
        myForwardFriction = wheelRR->forwardFriction().stiffness;
        mySidewayFriction = wheelRR->sidewaysFriction().stiffness;
    }
    slipSidewayFriction = 0.085f;
    slipForwardFriction = 0.05f;
}

void WheelPlacement::wheelPlacement() {
    eng::PhysicsWorld& world = runtime().service<eng::PhysicsWorld>();
    auto place = [&world](eng::PhysicsWheel* w, eng::SceneObject* visual) {
        if (!w || !visual) return;
        const eng::Transform& wt = w->transform();
        const glm::vec3 up = wt.up();
        eng::RaycastHit hit;
        // The ray reaches as far as the tyre does at full droop. With radius 0.5 and suspension
        // 0.2 it is 0.7 long; ground 0.6 below puts the wheel's centre 0.1 below its mount. With
        // no hit the wheel hangs the full 0.2 down.
        if (world.raycast(wt.position(), -up, hit, w->radius() + w->suspensionDistance()))
            visual->transform().setPosition(hit.point + up * w->radius());
        else visual->transform().setPosition(wt.position() - up * w->suspensionDistance());
    };
    place(wheelFL.get(), wheelFLTrans.get());
    place(wheelFR.get(), wheelFRTrans.get());
    place(wheelRL.get(), wheelRLTrans.get());
    place(wheelRR.get(), wheelRRTrans.get());
}

void WheelPlacement::Controle() {
    if (!wheelRR) return;
    // Revolutions per minute to km/h, with 6 standing in for 2π: radius 0.5 at 100 rpm gives 0.5 *
    // 6 * 100 * 60 / 1000 = 18. The sign stays, and ReverseSlip() relies on it.
    currentSpeed = roundSpeed(wheelRR->radius() * 6.f * wheelRR->rpm() * 60.f / 1000.f);
}

float WheelPlacement::roundSpeed(float speed) {
    // The default floating-point rounding mode rounds halves to even.
    return std::nearbyint(speed);
}

void WheelPlacement::ReverseSlip() {
    // The speed is already rounded, so creeping back at up to 0.5 km/h counts as 0 and keeps the
    // normal grip; -0.6 becomes -1 and lowers it.
    if (currentSpeed >= 0.f) SetFrontSlip(myForwardFriction, mySidewayFriction);
    else SetFrontSlip(slipForwardFriction, slipSidewayFriction);
}

void WheelPlacement::SetFrontSlip(float forward, float sideways) {
    // Forward stiffness of both, then sideways, right wheel first.
    setForward(wheelFR.get(), forward);
    setForward(wheelFL.get(), forward);
    setSideways(wheelFR.get(), sideways);
    setSideways(wheelFL.get(), sideways);
}

void WheelPlacement::SetRearSlip(float forward, float sideways) {
    setForward(wheelRR.get(), forward);
    setForward(wheelRL.get(), forward);
    setSideways(wheelRR.get(), sideways);
    setSideways(wheelRL.get(), sideways);
}

void WheelPlacement::describe(eng::TypeBuilder<WheelPlacement>& t) {
    t.field("wheelFL", &WheelPlacement::wheelFL)
        .field("wheelFR", &WheelPlacement::wheelFR)
        .field("wheelRL", &WheelPlacement::wheelRL)
        .field("wheelRR", &WheelPlacement::wheelRR)
        .field("wheelFLTrans", &WheelPlacement::wheelFLTrans)
        .field("wheelFRTrans", &WheelPlacement::wheelFRTrans)
        .field("wheelRLTrans", &WheelPlacement::wheelRLTrans)
        .field("wheelRRTrans", &WheelPlacement::wheelRRTrans);
    // The operation "wheelposition" runs wheelPlacement(), and the component is registered under
    // that same name.
    t.op("SetValues", &WheelPlacement::SetValues)
        .op("Controle", &WheelPlacement::Controle)
        .op("wheelposition", &WheelPlacement::wheelPlacement)
        .op("ReverseSlip", &WheelPlacement::ReverseSlip);
}

ENG_REGISTER_COMPONENT(WheelPlacement, "wheelposition");
