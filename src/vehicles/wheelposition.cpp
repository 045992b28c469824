/*
 * Sets each visible wheel by a ray from its physics wheel and switches the front stiffness by the
 * direction of travel. start() has to store the normal stiffness first, because ReverseSlip()
 * writes it back to the front wheels whenever the truck is not reversing. Within an update the
 * speed is computed before the slip is chosen, so both belong to the same frame.
 */
#include "vehicles/wheelposition.h"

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

void wheelposition::start() {
    SetValues();
}

void wheelposition::update() {
    // While the truck is in the player's hands, before the first hint and after it.
    if (store().get(key::selection) == 0) return;
    wheelPlacement();
    Controle();
    ReverseSlip();
}

void wheelposition::SetValues() {
    // The rear right wheel supplies the normal values for both front wheels. ReverseSlip() never
    // alters it, so calling this again while reversing does not pick up the lowered grip.
    if (wheelRR) {
        myForwardFriction = wheelRR->forwardFriction().stiffness;
        mySidewayFriction = wheelRR->sidewaysFriction().stiffness;
    }
    slipSidewayFriction = 0.085f;
    slipForwardFriction = 0.05f;
}

void wheelposition::wheelPlacement() {
    eng::PhysicsWorld& world = runtime().service<eng::PhysicsWorld>();
    auto place = [&world](eng::PhysicsWheel* w, eng::SceneObject* visual) {
        if (!w || !visual) return;
        const eng::Transform& wt = w->transform();
        const glm::vec3 up = wt.up();
        eng::RaycastHit hit;
        // With radius 0.5 and suspension 0.2 the ray reaches 0.7. Ground at 0.6 puts the wheel
        // centre 0.1 below the mount; with no ground it hangs at the full 0.2. At exactly 0.7 both
        // branches agree, so the wheel does not jump when it leaves the ground.
        if (world.raycast(wt.position(), -up, hit, w->radius() + w->suspensionDistance()))
            visual->transform().setPosition(hit.point + up * w->radius());
        else visual->transform().setPosition(wt.position() - up * w->suspensionDistance());
    };
    place(wheelFL.get(), wheelFLTrans.get());
    place(wheelFR.get(), wheelFRTrans.get());
    place(wheelRL.get(), wheelRLTrans.get());
    place(wheelRR.get(), wheelRRTrans.get());
}

void wheelposition::Controle() {
    if (!wheelRR) return;
    // The sign is kept because ReverseSlip() depends on it: radius 0.5 at -100 rpm gives -18.
    currentSpeed = roundSpeed(wheelRR->radius() * 6.f * wheelRR->rpm() * 60.f / 1000.f);
}

float wheelposition::roundSpeed(float speed) {
    // The default floating-point rounding mode rounds halves to even.
    return std::nearbyint(speed);
}

void wheelposition::ReverseSlip() {
    // Rounding leaves a small dead zone: -0.5 becomes negative zero, which still counts as
    // forward, while -0.6 becomes -1 and lowers the grip.
    if (currentSpeed >= 0.f) SetFrontSlip(myForwardFriction, mySidewayFriction);
    else SetFrontSlip(slipForwardFriction, slipSidewayFriction);
}

void wheelposition::SetFrontSlip(float forward, float sideways) {
    // Forward stiffness of both, then sideways, right wheel first.
    setForward(wheelFR.get(), forward);
    setForward(wheelFL.get(), forward);
    setSideways(wheelFR.get(), sideways);
    setSideways(wheelFL.get(), sideways);
}

void wheelposition::SetRearSlip(float forward, float sideways) {
    setForward(wheelRR.get(), forward);
    setForward(wheelRL.get(), forward);
    setSideways(wheelRR.get(), sideways);
    setSideways(wheelRL.get(), sideways);
}

void wheelposition::describe(eng::TypeBuilder<wheelposition>& t) {
    t.field("wheelFL", &wheelposition::wheelFL)
        .field("wheelFR", &wheelposition::wheelFR)
        .field("wheelRL", &wheelposition::wheelRL)
        .field("wheelRR", &wheelposition::wheelRR)
        .field("wheelFLTrans", &wheelposition::wheelFLTrans)
        .field("wheelFRTrans", &wheelposition::wheelFRTrans)
        .field("wheelRLTrans", &wheelposition::wheelRLTrans)
        .field("wheelRRTrans", &wheelposition::wheelRRTrans);
    // The operation named "wheelposition" runs wheelPlacement(); the other names match their
    // methods.
    t.op("SetValues", &wheelposition::SetValues)
        .op("Controle", &wheelposition::Controle)
        .op("wheelposition", &wheelposition::wheelPlacement)
        .op("ReverseSlip", &wheelposition::ReverseSlip);
}

ENG_REGISTER_COMPONENT(wheelposition, "wheelposition");
