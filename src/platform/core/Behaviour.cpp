/*
 * Passes routines and delayed calls to the runtime's scheduler together with this behaviour and a
 * name, the pair by which a later stop or cancel names them.
 */
#include "platform/core/Behaviour.h"

#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeInfo.h"

namespace eng {

bool Behaviour::isActiveAndEnabled() const {
    return enabled && object().activeInHierarchy();
}

void Behaviour::startRoutine(const std::string& name, Routine routine) {
    runtime().scheduler().startRoutine(this, name, std::move(routine));
}

void Behaviour::stopRoutine(const std::string& name) {
    runtime().scheduler().stopRoutine(this, name);
}

void Behaviour::stopAllRoutines() {
    runtime().scheduler().forget(this);
}

void Behaviour::invoke(const std::string& operation, float delay) {
    // The Ref reads as empty once the object is destroyed, so a call that comes due after that
    // returns before it touches the raw pointer.
    ObjectRef self(&object());
    Behaviour* me = this;
    runtime().scheduler().delayedCall(this, operation, delay, [self, me, operation] {
        if (!self) return;
        if (!me->type().call(*me, operation))
            me->log().warning("no operation '" + operation + "' on " + me->type().name + " of '" + self->name() + "'");
    });
}

void Behaviour::cancelInvoke(const std::string& operation) {
    runtime().scheduler().cancelCalls(this, operation);
}

} // namespace eng
