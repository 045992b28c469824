#pragma once
#include "platform/core/Service.h"

#include <memory>
#include <string>
#include <typeindex>

namespace eng {

class SceneObject;
class Transform;
class Runtime;
struct TypeInfo;
class Log;
struct Time;
class Store;
class Input;
class Random;
class Device;
class TweenSystem;
class Drawable;

// Anything attached to a scene object. Built-in engine components and game
// behaviours alike derive from it and describe themselves through TypeInfo.
class Component {
public:
    virtual ~Component() = default;

    SceneObject& object() const { return *object_; }
    Transform& transform() const;
    Runtime& runtime() const;
    const TypeInfo& type() const { return *type_; }

    // Convenience access to the runtime's shared facilities.
    Log& log() const;
    const Time& time() const;
    Random& random() const;
    // The runtime's service of a type, made on its first request.
    template <class S> S& service() const { return static_cast<S&>(service(typeid(S), &makeService<S>)); }
    // Shorthands for the services behaviours use most. Templates, so that
    // core knows only their names: the caller, which uses one, includes it.
    template <class S = Store> S& store() const { return service<S>(); }
    template <class S = Input> S& input() const { return service<S>(); }
    template <class S = Device> S& device() const { return service<S>(); }
    template <class S = TweenSystem> S& tweens() const { return service<S>(); }

    // Called once after the component is attached and its fields are set.
    virtual void awake() {}
    // Called when the component's object becomes active or inactive in the hierarchy.
    virtual void onEnable() {}
    virtual void onDisable() {}
    // Called just before the component is freed.
    virtual void onDestroy() {}
    // After a copy of a template: fix up whatever the copy constructor could not.
    virtual void afterCopy() {}

    bool isBehaviour() const { return isBehaviour_; }
    // What the renderer gathers of this component; drawables return themselves.
    virtual Drawable* drawable() { return nullptr; }

protected:
    Component() = default;
    Component(const Component&) = default;
    Component& operator=(const Component&) = default;
    bool isBehaviour_ = false;

private:
    friend class SceneObject;
    Service& service(std::type_index type, ServiceFactory make) const;
    SceneObject* object_ = nullptr;
    const TypeInfo* type_ = nullptr;
};

} // namespace eng
