/*
 * Simulates the wheels of one body, each as a ray cast down from its mount. step() probes all
 * wheels, applies the suspension impulses, prepares friction, iterates on the friction impulses
 * and finally stores spin, slip and contact data. These passes run in that order across all
 * wheels, because friction limits need the load and the velocities left by the suspension.
 * follow() applies no impulses and only rolls the wheels along with the body. Slip from one step,
 * kept in the wheel's state, selects the grip limit of the next.
 */
#include "platform/physics/WheelSolver.h"

#include "platform/core/SceneObject.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/PhysicsWheel.h"
#include "platform/physics/RayQuery.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

// Wheels share one body, so each correction disturbs the others; repeated passes let the impulses
// settle.
constexpr int kIterations = 4;
// Below these contact speeds (m/s) friction turns from a soft spring into a
// rigid hold, so that a parked body neither creeps nor jitters.
constexpr float kRigidBelow = 0.3f;
constexpr float kSoftAbove = 1.0f;

// Working data of one wheel for one step; the arms r and rGround are world vectors from the centre
// of mass of each body to the contact.
struct Contact {
    PhysicsWheel* wheel = nullptr;
    PhysicsWheel::State* state = nullptr;
    bool grounded = false;
    btVector3 point, normal, fwd, side, r;
    btRigidBody* ground = nullptr; // a moving body under the wheel
    bool pushGround = false;       // ... that the wheel's impulses push back
    btVector3 rGround;
    float radius = 0.f, inertia = 1.f, omega0 = 0.f, brake = 0.f;
    float kF = 0.f, kS = 0.f;     // inverse effective masses of the body at the contact
    float maxF = 0.f, maxS = 0.f; // impulse limits
    float softF = 0.f, softS = 0.f;
    float P = 0.f, Q = 0.f; // forward and sideways impulses so far
    float fz = 0.f, compression = 0.f;
    Collider* collider = nullptr;
};

float inertiaOf(const PhysicsWheel& w) {
    // A solid disc, ½·m·r²: 20 kg at 0.3 m gives 0.9 kg·m². The floor keeps divisions by inertia
    // bounded.
    return std::max(0.5f * w.mass() * w.radius() * w.radius(), 0.01f);
}

btVector3 groundVelocity(const Contact& c) {
    return c.ground ? c.ground->getVelocityInLocalPoint(c.rGround) : btVector3(0, 0, 0);
}

btVector3 relativeVelocity(const btRigidBody& rb, const Contact& c) {
    return rb.getVelocityInLocalPoint(c.r) - groundVelocity(c);
}

float inverseMass(const btRigidBody& rb, const btVector3& r, const btVector3& dir) {
    // Velocity gained at the contact along dir per unit of impulse: the linear share plus the
    // share from the rotation it causes.
    btVector3 rn = r.cross(dir);
    return rb.getInvMass() + rn.dot(rb.getInvInertiaTensorWorld() * rn);
}

void push(btRigidBody& rb, Contact& c, const btVector3& impulse) {
    rb.applyImpulse(impulse, c.r);
    if (c.pushGround) c.ground->applyImpulse(-impulse, c.rGround);
}

// Grip limit (curve value × stiffness) at a slip; below the extremum the full
// peak is available, the rise of the curve being the constraint's softness.
float limitOf(const FrictionCurve& f, float slip) {
    float s = std::abs(slip);
    return std::max(0.f, (s < f.extremumSlip ? f.extremumValue : f.evaluate(s)) * f.stiffness);
}

float softnessOf(const FrictionCurve& f, float load, float dt, float blend) {
    // The curve's initial rise in N per m/s of slip. Peak 1, stiffness 1, load 3000 N and extremum
    // 0.4 give 7500; at dt 0.02 and full blend the softness is 1 / 150 m/s per N·s.
    float slope = f.extremumSlip > 0.f ? f.extremumValue * f.stiffness * load / f.extremumSlip : 0.f;
    return slope > 0.f ? blend / (slope * dt) : 0.f;
}

void spinFree(Contact& c, float dt) {
    float w = c.omega0;
    float stop = c.brake / c.inertia;
    // The brake can bring the spin to zero but not reverse it: with stop = 3, -10 becomes -7 and 2
    // becomes 0.
    c.state->omega = std::abs(w) <= stop ? 0.f : w - std::copysign(stop, w);
}

bool probe(Entity& e, const btCollisionWorld& world, const uint32_t* meet, WheelMount& m, Contact& c) {
    PhysicsWheel& w = *m.wheel;
    btRigidBody& rb = *e.rb;
    // Bullet's body frame sits at the centre of mass, so the inverse shift returns to the object's
    // frame, in which the mount is given.
    btTransform mount = rb.getWorldTransform() * e.comShift().inverse() * m.mount;
    btVector3 up = mount.getBasis().getColumn(1);
    btQuaternion steer(btVector3(0, 1, 0), btRadians(w.steerAngle));
    btVector3 heading = mount.getBasis() * (btMatrix3x3(steer) * btVector3(0, 0, 1));
    // The ray covers the fully extended suspension plus the radius, down to the lowest point the
    // tyre can reach.
    float travel = w.suspensionDistance() + w.radius();

    RayRequest req;
    req.from = mount.getOrigin();
    req.to = req.from - up * travel;
    req.layers = meet[w.object().layer() & 31];
    req.hitTriggers = false;
    req.gameRay = false;
    // Without this the ray could hit the vehicle's own colliders.
    req.exclude = &rb;
    RayResult hit;
    if (!castRay(world, req, hit)) return false;

    c.point = hit.point;
    c.normal = hit.normal;
    c.r = c.point - rb.getCenterOfMassPosition();
    c.collider = hit.part->collider;
    btRigidBody* g = hit.part->entity->rb.get();
    if (g && !g->isStaticObject()) {
        c.ground = g;
        // A kinematic ground passes its velocity to the wheel but takes no impulse back.
        c.pushGround = !g->isKinematicObject();
        c.rGround = c.point - g->getCenterOfMassPosition();
    }
    float h = hit.fraction * travel;
    // With 0.2 m of suspension and a 0.3 m radius, travel is 0.5; a hit at fraction 0.7 gives h =
    // 0.35 and a compression of 0.15 m.
    c.compression = std::clamp(travel - h, 0.f, w.suspensionDistance());
    // The heading is flattened into the contact plane. If it runs along the normal no forward
    // direction remains, and the wheel counts as airborne.
    c.fwd = heading - c.normal * heading.dot(c.normal);
    if (c.fwd.length2() < 1e-8f) return false;
    c.fwd.normalize();
    c.side = c.normal.cross(c.fwd);
    return true;
}

void load(btRigidBody& rb, Contact& c, float dt) {
    PhysicsWheel& w = *c.wheel;
    const SuspensionSpring& s = w.suspensionSpring();
    // Positive while the body approaches the ground, so the damper then adds to the spring.
    float speed = -relativeVelocity(rb, c).dot(c.normal);
    float spring = s.spring * (c.compression - s.targetPosition * w.suspensionDistance());
    // Clamped at zero because a wheel can push the body up but not pull it down.
    c.fz = std::max(0.f, spring + s.damper * speed);
    push(rb, c, c.normal * (c.fz * dt));
}

void prepare(btRigidBody& rb, Contact& c, float dt) {
    PhysicsWheel& w = *c.wheel;
    c.kF = inverseMass(rb, c.r, c.fwd);
    c.kS = inverseMass(rb, c.r, c.side);
    // Slip comes from the previous step, as this step's is known only in finish(). Multiplying by
    // load and dt turns the grip factor into an impulse limit.
    c.maxF = limitOf(w.forwardFriction(), c.state->hit.forwardSlip) * c.fz * dt;
    c.maxS = limitOf(w.sidewaysFriction(), c.state->hit.sidewaysSlip) * c.fz * dt;
    btVector3 v = relativeVelocity(rb, c);
    btVector3 tangential = v - c.normal * v.dot(c.normal);
    // The rim speed counts too, so a wheel spinning on the spot is not treated as parked.
    float speed = std::max(tangential.length(), std::abs(c.omega0 * c.radius));
    // Midway, at 0.65 m/s, the blend is 0.5; at 0 the softness disappears and the contact holds
    // rigidly.
    float blend = std::clamp((speed - kRigidBelow) / (kSoftAbove - kRigidBelow), 0.f, 1.f);
    c.softF = softnessOf(w.forwardFriction(), c.fz, dt, blend);
    c.softS = softnessOf(w.sidewaysFriction(), c.fz, dt, blend);
}

// Total forward impulse, with the brake holding the wheel when it can.
float forwardImpulse(const Contact& c, float vxFree) {
    float R = c.radius, I = c.inertia;
    // First assumes a locked wheel: the impulse that stops the contact, and the brake impulse
    // needed to keep the spin at zero against it.
    float held = -vxFree / (c.kF + c.softF);
    float needed = held * R - c.omega0 * I;
    if (c.brake > 0.f && std::abs(needed) <= c.brake) return held;
    // The brake is too weak to lock the wheel, so it gives all it has in the direction that slows
    // it.
    float b = c.brake > 0.f ? std::clamp(needed, -c.brake, c.brake) : 0.f;
    float omega = c.omega0 + b / I;
    // Solves rim speed minus ground speed = softF·P, where P both speeds up the body (kF) and
    // slows the wheel (R²/I).
    return (omega * R - vxFree) / (R * R / I + c.kF + c.softF);
}

void solveOne(btRigidBody& rb, Contact& c) {
    btVector3 v = relativeVelocity(rb, c);
    // Takes this wheel's own impulse so far back out, so the total is solved afresh instead of a
    // correction. Q acts along -side, hence the opposite sign below.
    float vxFree = v.dot(c.fwd) - c.P * c.kF;
    float vyFree = v.dot(c.side) + c.Q * c.kS;
    float P = forwardImpulse(c, vxFree);
    float Q = vyFree / (c.kS + c.softS);
    P = std::clamp(P, -c.maxF, c.maxF);
    Q = std::clamp(Q, -c.maxS, c.maxS);
    // Both directions share one friction ellipse. Using 0.9 and 0.8 of the limits gives e = 1.45,
    // so both are scaled by about 0.83.
    float e = (c.maxF > 0.f ? (P / c.maxF) * (P / c.maxF) : 0.f) + (c.maxS > 0.f ? (Q / c.maxS) * (Q / c.maxS) : 0.f);
    if (e > 1.f) {
        float k = 1.f / std::sqrt(e);
        P *= k;
        Q *= k;
    }
    // Only the change since the last pass is applied, as the earlier total is already in the
    // velocities.
    push(rb, c, c.fwd * (P - c.P) - c.side * (Q - c.Q));
    c.P = P;
    c.Q = Q;
}

void finish(btRigidBody& rb, Contact& c, float dt) {
    PhysicsWheel::State& s = *c.state;
    // Uses the final, limited P: if the brake can supply the needed impulse the spin ends at zero,
    // otherwise the remainder stays as rotation.
    float needed = c.P * c.radius - c.omega0 * c.inertia;
    float b = std::clamp(needed, -c.brake, c.brake);
    s.omega = c.omega0 + (b - c.P * c.radius) / c.inertia;
    btVector3 v = relativeVelocity(rb, c);
    WheelHit& h = s.hit;
    h.point = bt::vec(c.point);
    h.normal = bt::vec(c.normal);
    h.forwardDir = bt::vec(c.fwd);
    h.sidewaysDir = bt::vec(c.side);
    h.force = c.fz;
    h.forwardSlip = s.omega * c.radius - v.dot(c.fwd);
    h.sidewaysSlip = v.dot(c.side);
    h.collider = c.collider;
    s.grounded = true;
    s.compression = c.compression;
}

void begin(Contact& c, WheelMount& m, float dt) {
    PhysicsWheel& w = *m.wheel;
    c.wheel = &w;
    c.state = &w.simulationState();
    c.radius = w.radius();
    c.inertia = inertiaOf(w);
    float drive = c.state->omega + w.motorTorque * dt / c.inertia;
    // Damping is applied implicitly by division, so even a large rate slows the wheel without
    // reversing it.
    c.omega0 = drive / (1.f + std::max(0.f, w.dampingRate()) * dt / c.inertia);
    // Stored as an angular impulse for the step, comparable with inertia times spin.
    c.brake = std::max(0.f, w.brakeTorque) * dt;
}

void airborne(Contact& c, float dt) {
    spinFree(c, dt);
    c.state->grounded = false;
    c.state->compression = 0.f;
    // Clearing the hit also clears the slip that prepare() would read on landing.
    c.state->hit = WheelHit{};
}

} // namespace

void WheelSolver::step(Entity& e, const btCollisionWorld& world, const uint32_t* meet, float dt) {
    btRigidBody& rb = *e.rb;
    std::vector<Contact> contacts(e.wheels.size());
    for (size_t i = 0; i < e.wheels.size(); ++i) {
        Contact& c = contacts[i];
        begin(c, e.wheels[i], dt);
        c.grounded = probe(e, world, meet, e.wheels[i], c);
        if (!c.grounded) airborne(c, dt);
    }
    for (auto& c : contacts)
        if (c.grounded) load(rb, c, dt);
    for (auto& c : contacts)
        if (c.grounded) prepare(rb, c, dt);
    for (int it = 0; it < kIterations; ++it)
        for (auto& c : contacts)
            if (c.grounded) solveOne(rb, c);
    for (auto& c : contacts) {
        if (c.grounded) finish(rb, c, dt);
        // Wrapped to one turn so that the angle keeps its float precision on long drives.
        c.state->spinAngle = std::fmod(c.state->spinAngle + c.state->omega * dt, 2.f * float(M_PI));
    }
}

void WheelSolver::follow(Entity& e, const btCollisionWorld& world, const uint32_t* meet, float dt) {
    btRigidBody& rb = *e.rb;
    for (auto& m : e.wheels) {
        Contact c;
        begin(c, m, dt);
        if (!probe(e, world, meet, m, c)) {
            airborne(c, dt);
        } else {
            PhysicsWheel::State& s = *c.state;
            btVector3 v = relativeVelocity(rb, c);
            // Rolls without slipping: 6 m/s on a 0.3 m radius is 20 rad/s. Motor and brake matter
            // here only while the wheel is airborne.
            s.omega = v.dot(c.fwd) / c.radius;
            s.hit = WheelHit{};
            s.hit.point = bt::vec(c.point);
            s.hit.normal = bt::vec(c.normal);
            s.hit.forwardDir = bt::vec(c.fwd);
            s.hit.sidewaysDir = bt::vec(c.side);
            s.hit.sidewaysSlip = v.dot(c.side);
            s.hit.collider = c.collider;
            s.grounded = true;
            s.compression = c.compression;
        }
        c.state->spinAngle = std::fmod(c.state->spinAngle + c.state->omega * dt, 2.f * float(M_PI));
    }
}

} // namespace eng
