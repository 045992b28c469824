#pragma once
#include "platform/core/Component.h"
#include "platform/core/Routine.h"

#include <string>

namespace eng {

class SceneObject;
struct Collision;
class Collider;

// A component with an enabled flag and the frame callbacks, called in the
// order documented at Runtime::frame.
class Behaviour : public Component {
public:
    Behaviour() { isBehaviour_ = true; }
    Behaviour(const Behaviour& o) : Component(o), enabled(o.enabled) { started_ = false; }
    Behaviour& operator=(const Behaviour&) = delete;

    bool enabled = true;
    bool isActiveAndEnabled() const;
    bool started() const { return started_; }

    virtual void start() {}
    virtual void update() {}
    virtual void fixedUpdate() {}
    virtual void lateUpdate() {}
    virtual void onCollisionEnter(const Collision&) {}
    virtual void onTriggerEnter(Collider&) {}
    virtual void onTriggerExit(Collider&) {}
    virtual void onFocus(bool hasFocus) {}
    virtual void onScreenDraw() {}

    // Routines run on game time and stop when this behaviour goes away.
    void startRoutine(const std::string& name, Routine routine);
    void stopRoutine(const std::string& name);
    void stopAllRoutines();
    // Calls an operation of this object by name after a delay of game time.
    void invoke(const std::string& operation, float delaySeconds);
    void cancelInvoke(const std::string& operation);

private:
    friend class Runtime;
    bool started_ = false;
};

} // namespace eng
