/*
 * Holds a wheel's settings, reads its curves and spring from JSON, and derives its friction
 * values, visible pose and collision shape. The motion itself lives in state_, which the methods
 * here only read; the physics world advances it through simulationState(). Only the radius and
 * width shape the cylinder, so their setters ask for a rebuild.
 */
#include "platform/physics/PhysicsWheel.h"

#include "platform/core/TypeBuilder.h"

#include <btBulletDynamicsCommon.h>
#include <cmath>

namespace eng {

// The sign of the slip is dropped, so the caller has to give the force its direction. With the
// default curve a slip of 0.2 gives 0.5, 0.4 gives the peak of 1, 0.6 gives 0.75, and 0.8 or more
// gives 0.5.
float FrictionCurve::evaluate(float slip) const {
    float s = std::abs(slip);
    // A peak at zero slip means full grip at once, and the test keeps the division from being by
    // zero.
    if (s <= extremumSlip) return extremumSlip > 0.f ? extremumValue * s / extremumSlip : extremumValue;
    if (s >= asymptoteSlip || asymptoteSlip <= extremumSlip) return asymptoteValue;
    // Here s lies strictly between the two slips, so the divisor is positive and t stays between 0
    // and 1.
    float t = (s - extremumSlip) / (asymptoteSlip - extremumSlip);
    // The smoothed t has zero slope at both ends, so the fall meets the flat tail without a kink.
    t = t * t * (3.f - 2.f * t);
    return extremumValue + (asymptoteValue - extremumValue) * t;
}

namespace {
// A member whose key is absent from j keeps the value it already has in v, so an object may name
// just the members it changes.
template <class T> void readMembers(T& v, const json& j, LoadContext& ctx,
                                    std::initializer_list<std::pair<const char*, float T::*>> members) {
    if (!j.is_object()) ctx.fail(std::string("expected an object, got ") + j.type_name());
    for (auto& [key, value] : j.items()) {
        bool known = false;
        for (auto& [name, member] : members) {
            if (key != name) continue;
            if (!value.is_number()) ctx.fail("'" + key + "' must be a number");
            v.*member = value.template get<float>();
            known = true;
        }
        if (!known) ctx.fail("unknown member '" + key + "'");
    }
}
} // namespace

template <> struct FieldCodec<FrictionCurve> {
    static void load(FrictionCurve& c, const json& j, LoadContext& ctx) {
        readMembers(c, j, ctx,
                    {{"extremumSlip", &FrictionCurve::extremumSlip},
                     {"extremumValue", &FrictionCurve::extremumValue},
                     {"asymptoteSlip", &FrictionCurve::asymptoteSlip},
                     {"asymptoteValue", &FrictionCurve::asymptoteValue},
                     {"stiffness", &FrictionCurve::stiffness}});
    }
};

template <> struct FieldCodec<SuspensionSpring> {
    static void load(SuspensionSpring& s, const json& j, LoadContext& ctx) {
        readMembers(s, j, ctx,
                    {{"spring", &SuspensionSpring::spring},
                     {"damper", &SuspensionSpring::damper},
                     {"targetPosition", &SuspensionSpring::targetPosition}});
    }
};

PhysicsWheel::PhysicsWheel() {
    // Sideways grip peaks at half the slip of the forward default and keeps 0.75 of its value in a
    // slide, where forward keeps 0.5.
    sidewaysFriction_ = FrictionCurve{0.2f, 1.f, 0.5f, 0.75f, 1.f};
}

// state_ is left out, so a copy starts at rest and off the ground. A new setting must be added to
// this list by hand, or copies fall back to its default.
PhysicsWheel::PhysicsWheel(const PhysicsWheel& o)
    : Collider(o), motorTorque(o.motorTorque), brakeTorque(o.brakeTorque), steerAngle(o.steerAngle), radius_(o.radius_),
      mass_(o.mass_), width_(o.width_), suspensionDistance_(o.suspensionDistance_),
      suspensionSpring_(o.suspensionSpring_), dampingRate_(o.dampingRate_), forwardFriction_(o.forwardFriction_),
      sidewaysFriction_(o.sidewaysFriction_) {}

void PhysicsWheel::setRadius(float r) {
    radius_ = r;
    shapeChanged();
}

void PhysicsWheel::setWidth(float w) {
    width_ = w;
    shapeChanged();
}

float PhysicsWheel::rpm() const {
    // For example, 10 rad/s is about 95.5 rpm.
    return state_.omega * 60.f / (2.f * float(M_PI));
}
float PhysicsWheel::compression() const {
    return state_.compression;
}
bool PhysicsWheel::isGrounded() const {
    return state_.grounded;
}

bool PhysicsWheel::getGroundHit(WheelHit& hit) const {
    hit = state_.grounded ? state_.hit : WheelHit{};
    return state_.grounded;
}

void PhysicsWheel::worldPose(glm::vec3& position, glm::quat& rotation) const {
    const Transform& t = transform();
    glm::quat base = t.rotation();
    glm::vec3 mount = t.position() + base * center_;
    glm::vec3 up = base * glm::vec3(0, 1, 0);
    // With a suspension distance of 0.3 and a compression of 0.1, the centre hangs 0.2 below the
    // mount.
    position = mount - up * (suspensionDistance_ - state_.compression);
    // Read from right to left: the wheel spins about its own axle, then steers, then follows the
    // object. Steering before the spin would leave the axle unsteered.
    rotation = base * glm::angleAxis(glm::radians(steerAngle), glm::vec3(0, 1, 0)) *
               glm::angleAxis(state_.spinAngle, glm::vec3(1, 0, 0));
}

// The object's scale is ignored, so radius and width keep their meaning in metres.
btCollisionShape* PhysicsWheel::createShape(const glm::vec3&) const {
    // Slightly inside the tread, so the wheel meets obstacles but not the road it rolls on.
    float r = std::max(0.01f, radius_ * 0.9f);
    // Bullet takes half extents, hence half the width; the axle runs along x, the axis worldPose
    // spins about. The lower limits keep a zero radius or width from giving a flat shape.
    auto* shape = new btCylinderShapeX(btVector3(std::max(0.01f, width_ * 0.5f), r, r));
    // The margin shrinks with small wheels: a radius of 0.1 gives r = 0.09 and a margin of 0.018,
    // while a radius of 0.5 reaches the cap of 0.04.
    shape->setMargin(std::min(0.04f, r * 0.2f));
    return shape;
}

void PhysicsWheel::describe(TypeBuilder<PhysicsWheel>& t) {
    t.inherit<Collider>()
        .field("radius", &PhysicsWheel::radius_)
        .field("mass", &PhysicsWheel::mass_)
        .field("width", &PhysicsWheel::width_)
        .field("suspensionDistance", &PhysicsWheel::suspensionDistance_)
        .field("suspensionSpring", &PhysicsWheel::suspensionSpring_)
        .field("dampingRate", &PhysicsWheel::dampingRate_)
        .field("forwardFriction", &PhysicsWheel::forwardFriction_)
        .field("sidewaysFriction", &PhysicsWheel::sidewaysFriction_)
        .field("motorTorque", &PhysicsWheel::motorTorque)
        .field("brakeTorque", &PhysicsWheel::brakeTorque)
        .field("steerAngle", &PhysicsWheel::steerAngle);
}

ENG_REGISTER_COMPONENT(PhysicsWheel, "PhysicsWheel");

} // namespace eng
