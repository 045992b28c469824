/*
 * Steers, brakes, drives and spins a truck's wheels by slot numbers into a list of scene objects.
 * Each operation looks its slots up afresh through object() and physics(), so an empty slot or an
 * object without a physics wheel is passed over. The list is held by reference and must outlive
 * this object.
 */
#include "vehicles/WheelSet.h"

#include "platform/core/Transform.h"
#include "platform/physics/PhysicsWheel.h"

namespace {
constexpr int kFrontWheels[] = {0, 1};
constexpr int kAllWheels[] = {0, 1, 2, 3};
constexpr int kDrivenWheels[] = {2, 3};
constexpr int kWheelMeshes[] = {4, 5, 6, 7};
constexpr int kSteeringPivots[] = {8, 9};
} // namespace

eng::SceneObject* WheelSet::object(int slot) const {
    if (slot < 0 || size_t(slot) >= wheels_.size()) return nullptr;
    return wheels_[size_t(slot)].get();
}

eng::PhysicsWheel* WheelSet::physics(int slot) const {
    eng::SceneObject* o = object(slot);
    return o ? o->getComponent<eng::PhysicsWheel>() : nullptr;
}

void WheelSet::steer(float degrees) const {
    for (int n : kFrontWheels)
        if (eng::PhysicsWheel* w = physics(n)) w->steerAngle = degrees;
    for (int n : kSteeringPivots)
        if (eng::SceneObject* o = object(n)) o->transform().setLocalEulerAngles({0.f, degrees, 0.f});
}

void WheelSet::apply(float brakeTorque, float motorTorque) const {
    for (int n : kAllWheels)
        if (eng::PhysicsWheel* w = physics(n)) w->brakeTorque = brakeTorque;
    for (int n : kDrivenWheels)
        if (eng::PhysicsWheel* w = physics(n)) w->motorTorque = motorTorque;
}

float WheelSet::speedKmh() const {
    const eng::PhysicsWheel* w = physics(kSpeedWheel);
    // Metres a minute, times 60, over 1000: radius 0.5 at 100 rpm gives 18.
    return w ? w->radius() * 6.f * w->rpm() * 60.f / 1000.f : 0.f;
}

float WheelSet::spin(float dt) const {
    const eng::PhysicsWheel* w = physics(kSpeedWheel);
    // One rpm is 6 degrees a second, so 100 rpm over 0.02 s turns 12 degrees.
    const float turned = (w ? w->rpm() : 0.f) * 6.f * dt;
    for (int n : kWheelMeshes)
        if (eng::SceneObject* o = object(n)) o->transform().rotate({turned, 0.f, 0.f}, eng::Space::Self);
    return turned;
}
