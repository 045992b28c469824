#include "helicopter/CargoHook.h"

#include "run/LevelRun.h"
#include "state/GameKeys.h"

#include "platform/core/Runtime.h"
#include "platform/core/TypeBuilder.h"
#include "platform/physics/Collider.h"
#include "platform/physics/FixedJoint.h"
#include "platform/physics/RigidBody.h"
#include "platform/store/Store.h"

void CargoHook::describe(eng::TypeBuilder<CargoHook>& t) {
    t.field("jointt", &CargoHook::jointt)
        .field("ring", &CargoHook::ring)
        .field("StartSign", &CargoHook::StartSign)
        .field("EndSign", &CargoHook::EndSign);
}
ENG_REGISTER_COMPONENT(CargoHook, "Joint");

namespace {
void show(const eng::ObjectRef& o, bool on) {
    if (o) o->setActive(on);
}
} // namespace

void CargoHook::start() {
    show(ring, true);
    show(StartSign, true);
    show(EndSign, false);
    eng::Store& s = store();
    s.set(key::GreenSign, 0);
    s.set(key::attached, 0);
}

void CargoHook::onTriggerEnter(eng::Collider& other) {
    const std::string& name = other.object().name();
    if (name == "hook") hookUp();
    if (name == "Cube2") drop();
}

bool CargoHook::hooked() const {
    eng::RigidBody* hookBody = jointt ? jointt->getComponent<eng::RigidBody>() : nullptr;
    if (!hookBody) return false;
    // A joint made in this step is not yet in the physics world, but it holds already.
    for (eng::FixedJoint* j : object().getComponents<eng::FixedJoint>())
        if (j->connectedBody() == hookBody) return true;
    return false;
}

void CargoHook::hookUp() {
    // The hook swinging out of the volume and back in must not add a second
    // joint: held in the pose of that moment it would pin the load.
    if (hooked()) return;
    eng::RigidBody* hookBody = jointt ? jointt->getComponent<eng::RigidBody>() : nullptr;
    if (hookBody) object().addComponent<eng::FixedJoint>()->setConnectedBody(hookBody);
    show(ring, false);
    show(StartSign, false);
    show(EndSign, true);
    eng::Store& s = store();
    s.set(key::GreenSign, 1);
    s.set(key::attached, 1);
    startRoutine("waitAttach", waitAttach());
    runtime().service<LevelRun>().startClock();
}

void CargoHook::drop() {
    // The joint loses its partner with the hook body, and the load falls free.
    if (jointt) runtime().destroy(jointt.get());
    show(EndSign, false);
    startRoutine("Wait", Wait());
}

eng::Routine CargoHook::waitAttach() {
    co_await eng::WaitSeconds{2.f};
    store().set(key::attached, 0);
}

eng::Routine CargoHook::Wait() {
    co_await eng::WaitSeconds{2.f};
    runtime().service<LevelRun>().reachFinish();
}
