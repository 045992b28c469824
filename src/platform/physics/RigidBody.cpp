/*
 * Holds a body's settings and passes forces and velocities to its Bullet body. The settings live
 * in this component, so they outlast the Bullet body, which exists only while the world has an
 * entity for it. Most calls fetch it through bulletBody(), which builds a pending one on demand,
 * and they do nothing or return a neutral value when there is none. Enabling and disabling
 * register the component with the world through handle_.
 */
#include "platform/physics/RigidBody.h"

#include "platform/core/Runtime.h"
#include "platform/core/TypeBuilder.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/WorldImpl.h"

namespace eng {

namespace {
Entity* entityOf(const RigidBody& b) {
    return static_cast<Entity*>(b.physicsHandle().entry);
}
} // namespace

PhysicsWorld* RigidBody::world() const {
    return &runtime().service<PhysicsWorld>();
}

btRigidBody* RigidBody::bulletBody() const {
    // Registered without an entry means the entity is still waiting to be built, so pending
    // changes are processed now. That lets a force be applied right after the component is
    // enabled.
    if (!handle_.entry && handle_.registered) world()->impl().processDirty();
    Entity* e = entityOf(*this);
    return e ? e->rb.get() : nullptr;
}

void RigidBody::setMass(float kg) {
    // Kept above zero because Bullet treats a mass of 0 as immovable; setMass(0) stores 0.0001.
    mass_ = std::max(kg, 1e-4f);
    if (Entity* e = entityOf(*this)) world()->impl().applyBodySettings(*e);
}

void RigidBody::setDrag(float perSecond) {
    drag_ = std::max(0.f, perSecond);
}
void RigidBody::setAngularDrag(float perSecond) {
    angularDrag_ = std::max(0.f, perSecond);
}

void RigidBody::setUseGravity(bool on) {
    useGravity_ = on;
    // A sleeping body would otherwise hang or rest as before until something else woke it.
    if (btRigidBody* rb = bulletBody()) rb->activate(true);
}

void RigidBody::setKinematic(bool kinematic) {
    if (kinematic == isKinematic_) return;
    isKinematic_ = kinematic;
    if (Entity* e = entityOf(*this)) world()->impl().applyBodySettings(*e);
}

glm::vec3 RigidBody::centerOfMass() const {
    // bulletBody() is called for its effect as well: once it succeeds, the entity read on the next
    // line exists.
    if (customCenter_ || !bulletBody()) return centerOfMass_;
    return entityOf(*this)->com;
}

void RigidBody::setCenterOfMass(const glm::vec3& local) {
    customCenter_ = true;
    centerOfMass_ = local;
    if (bulletBody()) world()->impl().setCenter(*entityOf(*this), local);
}

void RigidBody::resetCenterOfMass() {
    customCenter_ = false;
    // An unregistered body needs no notice here, since onEnable reports it to the world anyway.
    if (handle_.registered) world()->bodyChanged(*this);
}

glm::vec3 RigidBody::worldCenterOfMass() const {
    if (btRigidBody* rb = bulletBody()) return bt::vec(rb->getCenterOfMassPosition());
    return transform().transformPoint(centerOfMass_);
}

glm::vec3 RigidBody::velocity() const {
    btRigidBody* rb = bulletBody();
    return rb ? bt::vec(rb->getLinearVelocity()) : glm::vec3(0.f);
}

void RigidBody::setVelocity(const glm::vec3& v) {
    btRigidBody* rb = bulletBody();
    if (!rb || isKinematic_) return;
    rb->setLinearVelocity(bt::vec(v));
    rb->activate(true);
}

glm::vec3 RigidBody::angularVelocity() const {
    btRigidBody* rb = bulletBody();
    return rb ? bt::vec(rb->getAngularVelocity()) : glm::vec3(0.f);
}

void RigidBody::setAngularVelocity(const glm::vec3& w) {
    btRigidBody* rb = bulletBody();
    if (!rb || isKinematic_) return;
    rb->setAngularVelocity(bt::vec(w));
    rb->activate(true);
}

glm::vec3 RigidBody::pointVelocity(const glm::vec3& worldPoint) const {
    btRigidBody* rb = bulletBody();
    if (!rb) return glm::vec3(0.f);
    // Bullet wants the point relative to the centre of mass and adds ω × r. With velocity (1,0,0),
    // spin (0,2,0) and arm (0,0,0.5) the result is (2,0,0).
    return bt::vec(rb->getVelocityInLocalPoint(bt::vec(worldPoint) - rb->getCenterOfMassPosition()));
}

void RigidBody::addForceAtPosition(const glm::vec3& force, const glm::vec3& worldPoint, ForceMode mode) {
    btRigidBody* rb = bulletBody();
    if (!rb || isKinematic_) return;
    btVector3 f = bt::vec(force);
    btVector3 r = bt::vec(worldPoint) - rb->getCenterOfMassPosition();
    // Bullet takes only forces and impulses, so the modes that ignore mass are multiplied by it
    // first: 3 m/s² on 1200 kg becomes 3600 N.
    if (mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange) f *= mass_;
    // A force accumulates until the step integrates it, while an impulse changes the velocity
    // immediately.
    if (mode == ForceMode::Force || mode == ForceMode::Acceleration) rb->applyForce(f, r);
    else rb->applyImpulse(f, r);
    rb->activate(true);
}

void RigidBody::addForce(const glm::vec3& force, ForceMode mode) {
    // Acting at the centre of mass makes the arm zero, so no spin results.
    if (btRigidBody* rb = bulletBody()) addForceAtPosition(force, bt::vec(rb->getCenterOfMassPosition()), mode);
}

void RigidBody::addRelativeForce(const glm::vec3& localForce, ForceMode mode) {
    addForce(transform().rotation() * localForce, mode);
}

void RigidBody::addTorque(const glm::vec3& torque, ForceMode mode) {
    btRigidBody* rb = bulletBody();
    if (!rb || isKinematic_) return;
    btVector3 t = bt::vec(torque);
    if (mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange)
        t = rb->getInvInertiaTensorWorld().inverse() * t;
    if (mode == ForceMode::Force || mode == ForceMode::Acceleration) rb->applyTorque(t);
    else rb->applyTorqueImpulse(t);
    rb->activate(true);
}

bool RigidBody::isSleeping() const {
    btRigidBody* rb = bulletBody();
    return rb && !rb->isActive();
}

void RigidBody::wakeUp() {
    if (btRigidBody* rb = bulletBody()) rb->activate(true);
}

void RigidBody::onEnable() {
    if (handle_.registered) return;
    // Set before the world is told, as bulletBody() relies on it to know that a body is due.
    handle_.registered = true;
    world()->bodyChanged(*this);
}

void RigidBody::onDisable() {
    if (!handle_.registered) return;
    // Cleared before the removal, so bulletBody() cannot ask for this body to be rebuilt.
    handle_.registered = false;
    world()->bodyRemoved(*this);
}

void RigidBody::onDestroy() {
    // Does nothing if the component was already disabled, thanks to the registered check.
    onDisable();
}

void RigidBody::describe(TypeBuilder<RigidBody>& t) {
    t.field("mass", &RigidBody::mass_)
        .field("drag", &RigidBody::drag_)
        .field("angularDrag", &RigidBody::angularDrag_)
        .field("useGravity", &RigidBody::useGravity_)
        .field("isKinematic", &RigidBody::isKinematic_)
        .fieldWith("centerOfMass", [](RigidBody& b, const json& j, LoadContext& ctx) {
            FieldCodec<glm::vec3>::load(b.centerOfMass_, j, ctx);
            // The mere presence of the field makes the centre custom, even if its value is zero.
            b.customCenter_ = true;
        });
}

ENG_REGISTER_COMPONENT(RigidBody, "RigidBody");

} // namespace eng
