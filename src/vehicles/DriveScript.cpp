#include "vehicles/DriveScript.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Runtime.h"
#include "platform/core/TypeBuilder.h"
#include "platform/device/Device.h"
#include "platform/input/Input.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsWheel.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/store/Store.h"
#include "run/LevelRun.h"
#include "state/GameKeys.h"

#include <cmath>

namespace {

constexpr int kFrontWheels[] = {0, 1};
constexpr int kAllWheels[] = {0, 1, 2, 3};
constexpr int kDrivenWheels[] = {2, 3};
constexpr int kSpeedWheel = 2;
constexpr int kWheelMeshes[] = {4, 5, 6, 7};
constexpr int kSteeringPivots[] = {8, 9};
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

eng::SceneObject* DriveScript::getWheel(int n) const {
    if (n < 0 || size_t(n) >= wheels.size()) return nullptr;
    return wheels[size_t(n)].get();
}

eng::PhysicsWheel* DriveScript::GetCollider(int n) const {
    eng::SceneObject* o = getWheel(n);
    return o ? o->getComponent<eng::PhysicsWheel>() : nullptr;
}

void DriveScript::applyBrake() {
    eng::RigidBody* rb = body();
    brake = (rb ? rb->mass() : 0.f) * brakeFactor;
    setShown(tailLights, true);
}

void DriveScript::releaseBrake() {
    brake = 0.f;
    setShown(tailLights, false);
}

void DriveScript::setHeadLights(bool on) {
    setShown(headLights, on);
}

void DriveScript::soundHorn(bool on) {
    auto* audio = hornSound ? hornSound->getComponent<eng::AudioSource>() : nullptr;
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
    store().set(key::shake, 0);
    if (eng::RigidBody* rb = body()) rb->setCenterOfMass({0.f, -0.3f, -0.5f});
    Platform = device().platformCode();
}

void DriveScript::update() {
    eng::Store& s = store();
    const int selection = s.get(key::selection);
    run().setHalt(Halt::OutOfHands, selection == 0);
    if (s.get(key::selectionOn) == 0) setShown(parachute, false);
    // Every frame the scene's centre of mass replaces the one set at start.
    if (eng::RigidBody* rb = body(); rb && rb->centerOfMass() != centerOfMass) rb->setCenterOfMass(centerOfMass);

    probeGround();

    power = accelerator * enginePower * engineStart;
    const bool reversing = accelerator == -1.f;
    setShown(reverseLights, reversing);
    setShown(revSound, reversing);

    if (Platform == eng::platform::DesktopHost) keyboardDrive();

    for (int n : kFrontWheels)
        if (eng::PhysicsWheel* w = GetCollider(n)) w->steerAngle = steer;
    for (int n : kSteeringPivots)
        if (eng::SceneObject* o = getWheel(n)) o->transform().setLocalEulerAngles({0.f, steer, 0.f});

    if (brake > 0.f) setTorques(brake, 0.f);
    else setTorques(0.f, power);
    // Speed of the frame before: drive is cut above the top speed and far in reverse.
    if (speedKmh > TopSpeed) setTorques(brake, 0.f);
    if (speedKmh <= kReverseSpeedLimit) setTorques(brake, 0.f);

    eng::PhysicsWheel* ref = GetCollider(kSpeedWheel);
    const float rpm = ref ? ref->rpm() : 0.f;
    speedKmh = ref ? ref->radius() * 6.f * rpm * 60.f / 1000.f : 0.f;
    const float turned = rpm * 6.f * time().deltaTime;
    for (int n : kWheelMeshes)
        if (eng::SceneObject* o = getWheel(n)) o->transform().rotate({turned, 0.f, 0.f}, eng::Space::Self);
    s.set(key::Rotatespeed, turned);
}

void DriveScript::keyboardDrive() {
    eng::Input& in = input();
    // The keys drive while they are used; otherwise the on-screen pedals,
    // which the mouse reaches, keep what they set. The steering wheel is the
    // one writer of the steering: the arrow keys turn it.
    const float vertical = in.axis("Vertical");
    // The engine multiplier scales torque here too: without it the
    // per-unit engine torque could not move a truck off the line.
    if (vertical != 0.f) {
        power = vertical * enginePower * engineStart;
        setShown(reverseLights, vertical == -1.f);
    }
    if (in.keyDown(eng::keys::Space)) applyBrake();
    else if (in.keyUp(eng::keys::Space)) releaseBrake();
}

void DriveScript::setTorques(float brakeTorque, float motorTorque) {
    for (int n : kAllWheels)
        if (eng::PhysicsWheel* w = GetCollider(n)) w->brakeTorque = brakeTorque;
    for (int n : kDrivenWheels)
        if (eng::PhysicsWheel* w = GetCollider(n)) w->motorTorque = motorTorque;
}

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
        applyBrake();
        store().set(key::selection, 0);
        store().set(key::selectionOn, 1);
        store().set(key::timeStart, 0);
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
        .field("raceOn", &DriveScript::raceOn)
        .field("accelerator", &DriveScript::accelerator)
        .field("divider", &DriveScript::divider)
        .field("brakeFactor", &DriveScript::brakeFactor)
        .field("crash", &DriveScript::crash)
        .field("revSound", &DriveScript::revSound)
        .field("centerOfMass", &DriveScript::centerOfMass)
        .field("Platform", &DriveScript::Platform)
        .field("headLights", &DriveScript::headLights)
        .field("hornSound", &DriveScript::hornSound);
    t.op("applyBreak", &DriveScript::applyBrake).op("releaseBreak", &DriveScript::releaseBrake);
}

ENG_REGISTER_COMPONENT(DriveScript, "DriveScript");
