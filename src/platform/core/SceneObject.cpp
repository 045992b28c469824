/*
 * Keeps an object's active state, components and place in the hierarchy in step. setActive and
 * parentChanged both fetch the parent's effective state and hand it to refreshActive, which
 * carries the result down the subtree. Components come in through attach, which binds them to the
 * object and their type before the runtime or their own awake sees them; those attached without
 * waking can be started later by wakeComponents. The shared life_ flag turns false in
 * markDestroyed or, at the latest, in the destructor.
 */
#include "platform/core/SceneObject.h"

#include "platform/core/Behaviour.h"
#include "platform/core/Runtime.h"
#include "platform/core/TypeInfo.h"

namespace eng {

SceneObject::SceneObject(Runtime& runtime, std::string name)
    : runtime_(&runtime), name_(std::move(name)), id_(runtime.nextObjectId()) {}

SceneObject::~SceneObject() {
    life_->alive = false;
    if (transform_.parent_) {
        // Without this the parent would keep a pointer to a freed transform. The children below
        // are unlinked, not destroyed, and become roots.
        auto& c = transform_.parent_->children_;
        c.erase(std::remove(c.begin(), c.end(), &transform_), c.end());
    }
    for (Transform* c : transform_.children_) c->parent_ = nullptr;
}

void SceneObject::setTag(std::string t) {
    tag_ = std::move(t);
    runtime_->objectsChanged();
}

void SceneObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    Transform* p = transform_.parent();
    refreshActive(p ? p->object().activeInHierarchy() : true);
}

void SceneObject::refreshActive(bool parentActive) {
    bool now = parentActive && activeSelf_;
    bool changed = now != activeInHierarchy_;
    // Stored before the callbacks, so onEnable and onDisable read the new state. Under an inactive
    // parent, setActive(true) gives now = false && true = false: nothing changes and no component
    // is called.
    activeInHierarchy_ = now;
    if (changed) runtime_->objectsChanged();
    if (changed) {
        for (auto& c : components_) {
            if (now) c->onEnable();
            else c->onDisable();
        }
    }
    for (Transform* c : transform_.children()) c->object().refreshActive(now);
}

void SceneObject::parentChanged() {
    Transform* p = transform_.parent();
    refreshActive(p ? p->object().activeInHierarchy() : true);
}

Component* SceneObject::getComponent(const std::string& typeName) const {
    const TypeInfo* info = TypeRegistry::instance().find(typeName);
    if (!info) return nullptr;
    for (auto& c : components_)
        if (info->isInstance(*c)) return c.get();
    return nullptr;
}

Component* SceneObject::addComponent(const std::string& typeName) {
    const TypeInfo* info = TypeRegistry::instance().find(typeName);
    if (!info) return nullptr;
    return attach(info->create(), *info, true);
}

Component* SceneObject::attach(std::unique_ptr<Component> c, const TypeInfo& type, bool wake) {
    Component* raw = c.get();
    raw->object_ = this;
    raw->type_ = &type;
    components_.push_back(std::move(c));
    runtime_->componentAttached(*raw);
    if (wake) {
        raw->awake();
        if (activeInHierarchy_) raw->onEnable();
    }
    return raw;
}

void SceneObject::wakeComponents() {
    // Objects wake while a scene loads at the end of a frame: a failing
    // component is reported and the others still wake.
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        try {
            c->awake();
            if (activeInHierarchy_) c->onEnable();
        } catch (const std::exception& e) {
            runtime_->log().error("awake of " + c->type().name + " on '" + name_ + "' failed: " + e.what());
        }
    }
}

bool SceneObject::sendMessage(const std::string& operation, const std::string& argument) {
    bool any = false;
    for (size_t i = 0; i < components_.size(); ++i) {
        // An operation may add components to this object: the index and this pointer stay good
        // when the vector grows. The loop goes on after a match, so further components with the
        // operation are called too.
        Component* c = components_[i].get();
        if (c->type().operation(operation)) {
            c->type().call(*c, operation, argument);
            any = true;
        }
    }
    return any;
}

void SceneObject::markDestroyed() {
    // The object and its components stay in memory here; destroyed() is true from now on.
    life_->alive = false;
    runtime_->objectsChanged();
}

} // namespace eng
