#pragma once
#include "platform/core/Component.h"
#include "platform/physics/PhysicsHandle.h"

#include <glm/vec3.hpp>

class btCollisionShape;

namespace eng {
template <class T> class TypeBuilder;
class PhysicsWorld;
class RigidBody;

// A shape of an object in the physics world. It belongs to the nearest body
// on its object or a parent; without one it is a static collider that
// follows its object when a script moves it. A trigger touches nothing and
// reports enter and exit instead.
//
// Scene fields shared by every collider: "isTrigger" (false), "center"
// (local offset, m), "enabled" (true).
class Collider : public Component {
public:
    Collider(const Collider&) = default;

    bool isTrigger() const { return isTrigger_; }
    void setTrigger(bool trigger);
    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    const glm::vec3& center() const { return center_; }
    void setCenter(const glm::vec3& local);

    // The body this collider is part of, or nullptr for a static collider.
    RigidBody* attachedRigidBody() const;

    // A new shape in the object's local frame (centre applied by the world),
    // scaled by the object's world scale. The caller owns it; nullptr when
    // the collider has nothing to collide with (an empty mesh).
    virtual btCollisionShape* createShape(const glm::vec3& scale) const = 0;
    // Ray casts pass through colliders that answer false (a wheel's own collider).
    virtual bool raycastTarget() const { return true; }

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    static void describe(TypeBuilder<Collider>& t);

    // The physics world's bookkeeping of this component.
    PhysicsHandle& physicsHandle() { return handle_; }
    const PhysicsHandle& physicsHandle() const { return handle_; }

protected:
    Collider() = default;
    // The shape must be rebuilt (a size changed).
    void shapeChanged();
    PhysicsWorld* world() const;

    bool isTrigger_ = false;
    bool enabled_ = true;
    glm::vec3 center_{0.f};

private:
    PhysicsHandle handle_;
};

} // namespace eng
