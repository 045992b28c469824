#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/SceneObject.h"

namespace eng {
template <class T> class TypeBuilder;
class PhysicsWheel;
} // namespace eng

// While the player drives: puts the visible wheels where the suspension of
// their physics wheels holds them, and lowers the front grip while the truck
// rolls backwards so that its nose swings out.
class WheelPlacement : public eng::Behaviour {
public:
    eng::Ref<eng::PhysicsWheel> wheelFL, wheelFR, wheelRL, wheelRR;
    eng::ObjectRef wheelFLTrans, wheelFRTrans, wheelRLTrans, wheelRRTrans;

private:
    float mySidewayFriction = 0.f;
    float myForwardFriction = 0.f;
    float slipSidewayFriction = 0.f;
    float slipForwardFriction = 0.f;
    float currentSpeed = 0.f;

public:
    virtual void SetValues();
    virtual void Controle();
    virtual void wheelPlacement(); // the visible wheels follow the suspension
    virtual void ReverseSlip();
    virtual void SetRearSlip(float currentForwardFriction, float currentSidewayFriction);
    virtual void SetFrontSlip(float currentForwardFriction, float currentSidewayFriction);

    float speed() const { return currentSpeed; }
    // Road speed to the nearest whole number, halves to the even neighbour (2.5 -> 2, -2.5 -> -2).
    static float roundSpeed(float speed);
    float normalForwardFriction() const { return myForwardFriction; }
    float normalSidewayFriction() const { return mySidewayFriction; }

    void start() override;
    void update() override;

    static void describe(eng::TypeBuilder<WheelPlacement>& t);
};
