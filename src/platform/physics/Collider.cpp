/*
 * Keeps a collider's registration in the physics world in step with its component state. The
 * registered flag decides everything: onEnable sets it and reports the collider, onDisable clears
 * it and reports the removal, and changes of shape reach the world only while it is set.
 */
#include "platform/physics/Collider.h"

#include "platform/core/Runtime.h"
#include "platform/core/TypeBuilder.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"

namespace eng {

PhysicsWorld* Collider::world() const {
    return &runtime().service<PhysicsWorld>();
}

RigidBody* Collider::attachedRigidBody() const {
    return object().getComponentInParent<RigidBody>();
}

void Collider::setTrigger(bool trigger) {
    if (trigger == isTrigger_) return;
    isTrigger_ = trigger;
    shapeChanged();
}

void Collider::setEnabled(bool on) {
    if (on == enabled_) return;
    enabled_ = on;
    // On an inactive object only the flag changes; onEnable reads it when it runs.
    if (!object().activeInHierarchy()) return;
    if (on) onEnable();
    else onDisable();
}

void Collider::setCenter(const glm::vec3& local) {
    center_ = local;
    shapeChanged();
}

void Collider::shapeChanged() {
    if (handle_.registered) world()->colliderChanged(*this);
}

void Collider::onEnable() {
    // A second call, or one on a disabled collider, does nothing.
    if (!enabled_ || handle_.registered) return;
    handle_.registered = true;
    world()->colliderChanged(*this);
}

void Collider::onDisable() {
    if (!handle_.registered) return;
    handle_.registered = false;
    world()->colliderRemoved(*this);
}

void Collider::onDestroy() {
    // If the collider is already unregistered this does nothing, so the world hears of one removal
    // per registration.
    onDisable();
}

void Collider::describe(TypeBuilder<Collider>& t) {
    t.field("isTrigger", &Collider::isTrigger_)
        .field("center", &Collider::center_)
        .field("enabled", &Collider::enabled_);
}

} // namespace eng
