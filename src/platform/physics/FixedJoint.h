#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/physics/PhysicsHandle.h"

#include <glm/vec3.hpp>

namespace eng {
template <class T> class TypeBuilder;
class RigidBody;

// Holds the body on this object rigidly to a partner body, in the relative
// pose they have when the joint is made (on enable or when the partner is
// set). Without a partner the joint holds nothing: the body moves freely.
// When the partner is destroyed or disabled the joint lets go for good.
// The joint may sit on a child of the body's object: that child is the pivot.
// With "angularLimits" (degrees, about the pivot's x, y and z axes) the
// bodies may turn that far either way about the pivot while it holds them
// together there: a coupling such as a trailer's hitch (the y limit must stay
// below 90). With "breakImpulse" (N s, 0: never) the joint lets go for good
// when holding the bodies together takes more than that in one step: a latch
// that a hard hit breaks. Scene fields: "connectedBody" (path of an object
// with a RigidBody), "angularLimits" ([0, 0, 0]: rigid), "breakImpulse".
class FixedJoint : public Component {
public:
    FixedJoint() = default;
    FixedJoint(const FixedJoint&) = default;

    RigidBody* connectedBody() const { return connectedBody_.get(); }
    void setConnectedBody(RigidBody* partner);
    // Lets go of the partner for good (the partner left the world).
    void release() { connectedBody_.reset(); }
    const glm::vec3& angularLimits() const { return angularLimits_; }
    void setAngularLimits(const glm::vec3& degrees) { angularLimits_ = degrees; }
    float breakImpulse() const { return breakImpulse_; }
    void setBreakImpulse(float impulse) { breakImpulse_ = impulse; }
    // True while the joint holds the two bodies together.
    bool connected() const;

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    static void describe(TypeBuilder<FixedJoint>& t);

    // The physics world's bookkeeping of this component.
    PhysicsHandle& physicsHandle() { return handle_; }
    const PhysicsHandle& physicsHandle() const { return handle_; }

private:
    Ref<RigidBody> connectedBody_;
    glm::vec3 angularLimits_{0.f};
    float breakImpulse_ = 0.f;
    PhysicsHandle handle_;
};

} // namespace eng
