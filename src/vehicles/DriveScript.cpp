/*
 * Runs the truck from two loops: the fixed step turns driver input into steering, brake and motor
 * torque through WheelSet and then measures the speed, while the frame update drives lamps and
 * sounds, probes the ground and reports to LevelRun. The stored selection value links the parts:
 * collisions and trigger entry set it to 0, which the next update passes on as the OutOfHands
 * halt. Hitting an obstacle or the finish acts at once, but the lost life or the reached finish
 * follows from a routine two seconds later.
 */
#include "vehicles/DriveScript.h"

#include "driving/Driving.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Runtime.h"
#include "platform/core/TypeBuilder.h"
#include "platform/device/Device.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/store/Store.h"
#include "run/LevelRun.h"
#include "state/GameKeys.h"

#include <cmath>

namespace {

// Reverse drive is cut at this road speed backwards.
constexpr float kReverseSpeedLimit = -50.f;

void setShown(const eng::ObjectRef& o, bool shown) {
    if (o) o->setActive(shown);
}

} // namespace

eng::RigidBody* DriveScript::body() const {
    return object().getComponent<eng::RigidBody>();
}

LevelRun& DriveScript::run() const {
    return runtime().service<LevelRun>();
}

const DriverInput& DriveScript::driverInput() const {
    return runtime().service<Driving>().driverInput(object());
}

// A 4000 kg truck at the default factor of 0.1 gets 4000 x 0.1 = 400 N·m. Without a rigid body the
// result is 0, which fixedUpdate treats as not braking.
float DriveScript::brakeTorque() const {
    const eng::RigidBody* rb = body();
    return (rb ? rb->mass() : 0.f) * brakeFactor;
}

void DriveScript::setHeadLights(bool on) {
    setShown(headLights, on);
}

void DriveScript::soundHorn(bool on) {
    auto* audio = hornSound ? hornSound->getComponent<eng::AudioSource>() : nullptr;
    // update calls this every frame, so play and stop are issued only when the state has to
    // change.
    if (!audio || audio->isPlaying() == on) return;
    if (on) audio->play();
    else audio->stop();
}

std::vector<const eng::SceneObject*> DriveScript::momentaryParts() const {
    std::vector<const eng::SceneObject*> parts;
    for (const eng::ObjectRef* o : {&parachute, &tailLights, &reverseLights, &headLights})
        if (*o) parts.push_back(o->get());
    return parts;
}

void DriveScript::start() {
    // An obstacle hit sets this to 1 and nothing else in this class clears it.
    store().set(key::shake, 0);
    if (eng::RigidBody* rb = body()) rb->setCenterOfMass({0.f, -0.3f, -0.5f});
}

// The input of this frame reaches the tyres in the step it is read: the
// controllers filled it before the fixed steps.
void DriveScript::fixedUpdate() {
    const DriverInput& in = driverInput();
    const WheelSet set = wheelSet();
    steer = in.steer;
    set.steer(steer);
    brake = in.brake || parked_ ? brakeTorque() : 0.f;
    power = in.drive() * enginePower * engineStart;
    // Drive is cut above the top speed and far in reverse, at the speed the
    // step before measured.
    const bool cut = speedKmh > TopSpeed || speedKmh <= kReverseSpeedLimit;
    // Braking wins over throttle. Only the torque sent to the wheels is withheld: with a top speed
    // of 80 and 81 measured, the wheels get 0 while power keeps the demanded value, which
    // EngineSound reads as an open throttle.
    set.apply(brake, brake > 0.f || cut ? 0.f : power);
    speedKmh = set.speedKmh();
}

void DriveScript::update() {
    eng::Store& s = store();
    const int selection = s.get(key::selection);
    // Passed on every frame, so the halt follows selection in both directions.
    run().setHalt(Halt::OutOfHands, selection == 0);
    if (s.get(key::selectionOn) == 0) setShown(parachute, false);
    // Every frame the scene's centre of mass replaces the one set at start.
    if (eng::RigidBody* rb = body(); rb && rb->centerOfMass() != centerOfMass) rb->setCenterOfMass(centerOfMass);

    probeGround();

    const DriverInput& in = driverInput();
    const bool reversing = in.drive() < 0.f;
    setShown(reverseLights, reversing);
    setShown(revSound, reversing);
    setShown(tailLights, in.brake || parked_);
    setHeadLights(in.lights);
    soundHorn(in.horn);
    s.set(key::Rotatespeed, wheelSet().spin(time().deltaTime));
}

// Looks along the truck's own down axis, so a tilted truck probes at a tilt. Any hit calls
// startClock, in every such frame and not just the first. A start marker is then hidden itself,
// while for a trash can the parent is hidden, taking the whole group with it.
void DriveScript::probeGround() {
    const eng::Transform& t = transform();
    eng::RaycastHit hit;
    // The ray starts inside the truck's own collider, which it therefore never meets.
    if (!runtime().service<eng::PhysicsWorld>().raycast(t.position(), -t.up(), hit) || !hit.object) return;
    run().startClock();
    eng::SceneObject& o = *hit.object;
    if (o.compareTag("startPosition")) o.setActive(false);
    else if (o.compareTag("trashCan"))
        if (eng::Transform* p = o.transform().parent()) p->object().setActive(false);
}

void DriveScript::onCollisionEnter(const eng::Collision& collision) {
    if (!collision.object) return;
    const eng::SceneObject& other = *collision.object;
    if (other.compareTag("Hardle")) {
        run().obstacleHit();
        device().vibrate();
        if (auto* audio = object().getComponent<eng::AudioSource>()) audio->playOneShot(crash);
        store().set(key::selection, 0);
        store().set(key::shake, 1);
        startRoutine("trafficView", trafficView());
    }
    if (other.compareTag("endPosition")) {
        // Sets parked_, which overrides the driver in each later fixed step and keeps the tail
        // lights lit until releaseBrake is called.
        applyBrake();
        store().set(key::selection, 0);
        store().set(key::selectionOn, 1);
        // A kinematic body no longer answers to forces, so the truck stays where it arrived during
        // the wait.
        if (eng::RigidBody* rb = body()) rb->setKinematic(true);
        startRoutine("WaitYar", finishAfterArrival());
    }
}

eng::Routine DriveScript::trafficView() {
    co_await eng::WaitSeconds{2.f};
    run().loseLife();
}

eng::Routine DriveScript::finishAfterArrival() {
    co_await eng::WaitSeconds{2.f};
    store().set(key::cam, 4);
    run().reachFinish();
}

// Entering a volume passes (0.1, 4, 0): time runs at a tenth of its speed and the driver loses
// control. Leaving passes (1, 0, 1) and undoes all of it. The time scale belongs to the runtime,
// so it slows more than this truck.
void DriveScript::setEventView(float timeScale, int cam, int control) {
    runtime().time().timeScale = timeScale;
    store().set(key::cam, cam);
    store().set(key::hornStart, control);
    store().set(key::selection, control);
}

void DriveScript::onTriggerEnter(eng::Collider&) {
    setEventView(0.1f, 4, 0);
}
void DriveScript::onTriggerExit(eng::Collider&) {
    setEventView(1.f, 0, 1);
}

void DriveScript::describe(eng::TypeBuilder<DriveScript>& t) {
    // Some registered names differ from their members, such as "Parasuit" for parachute and
    // "busSpeed" for speedKmh; data that uses these strings depends on them, so renaming a member
    // must leave them alone.
    t.field("wheels", &DriveScript::wheels)
        .field("tailLights", &DriveScript::tailLights)
        .field("reverseLights", &DriveScript::reverseLights)
        .field("Parasuit", &DriveScript::parachute)
        .field("enginePower", &DriveScript::enginePower)
        .field("engineStart", &DriveScript::engineStart)
        .field("power", &DriveScript::power)
        .field("TopSpeed", &DriveScript::TopSpeed)
        .field("brake", &DriveScript::brake)
        .field("steer", &DriveScript::steer)
        .field("maxSteer", &DriveScript::maxSteer)
        .field("busSpeed", &DriveScript::speedKmh)
        .field("divider", &DriveScript::divider)
        .field("brakeFactor", &DriveScript::brakeFactor)
        .field("crash", &DriveScript::crash)
        .field("revSound", &DriveScript::revSound)
        .field("centerOfMass", &DriveScript::centerOfMass)
        .field("headLights", &DriveScript::headLights)
        .field("hornSound", &DriveScript::hornSound);
    t.op("applyBreak", &DriveScript::applyBrake).op("releaseBreak", &DriveScript::releaseBrake);
}

ENG_REGISTER_COMPONENT(DriveScript, "DriveScript");
