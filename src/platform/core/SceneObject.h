/*
 * Ties a transform, a list of components and an active flag into one scene object, and finds
 * components by their C++ type. The lookup templates scan components_ with dynamic_cast and follow
 * the Transform links to reach children and parents. Ref<T>::reset is defined below the class
 * because it needs SceneObject complete, and addComponent<T> comes after the include of the
 * registry it asks. The lifetime flag behind a Ref is shared, so it can outlast the object.
 */
#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"

#include <memory>
#include <string>
#include <vector>

namespace eng {

class Runtime;
struct TypeInfo;

// A named object in a scene: tag, layer, active flag, transform and an
// ordered list of components. Objects are owned by the Runtime.
class SceneObject {
public:
    SceneObject(Runtime& runtime, std::string name);
    ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    Runtime& runtime() const { return *runtime_; }
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string t);
    bool compareTag(const std::string& t) const { return tag_ == t; }
    int layer() const { return layer_; }
    void setLayer(int l) { layer_ = l; }

    // Own flag, and the effective state including every parent.
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);

    bool destroyed() const { return !life_->alive; }
    const std::shared_ptr<Liveness>& liveness() const { return life_; }
    bool keptAcrossLoads() const { return keepAcrossLoads_; }

    // Components.
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    template <class T> T* getComponent() const;
    template <class T> std::vector<T*> getComponents() const;
    template <class T> T* getComponentInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;
    template <class T> T* getComponentInParent() const;
    Component* getComponent(const std::string& typeName) const;
    // Creates, attaches and wakes a component of a registered type.
    template <class T> T* addComponent();
    Component* addComponent(const std::string& typeName);

    // Calls an operation by name on the first component that offers it.
    // Returns false when no component has it.
    bool sendMessage(const std::string& operation, const std::string& argument = {});

    // Used by the runtime and the scene loader.
    Component* attach(std::unique_ptr<Component> c, const TypeInfo& type, bool wake);
    void wakeComponents();
    void parentChanged();
    void markDestroyed();
    void setKeepAcrossLoads(bool keep) { keepAcrossLoads_ = keep; }
    uint64_t id() const { return id_; }
    bool adopted() const { return adopted_; }
    void setAdopted() { adopted_ = true; }

private:
    void refreshActive(bool parentActive);

    Runtime* runtime_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    // Cached result of activeSelf_ and the parent's own cached value. It starts true, as for an
    // active root, and refreshActive is what updates it, so a change of parent must be followed by
    // parentChanged.
    bool activeInHierarchy_ = true;
    bool keepAcrossLoads_ = false;
    bool adopted_ = false;
    uint64_t id_;
    std::shared_ptr<Liveness> life_ = std::make_shared<Liveness>();
    Transform transform_{*this};
    // Declared last, so destroyed first: a component's destructor still finds transform_, life_
    // and name_ in place.
    std::vector<std::unique_ptr<Component>> components_;
};

using ObjectRef = Ref<SceneObject>;

template <class T> void Ref<T>::reset(T* p) {
    ptr_ = p;
    if (!p) {
        life_.reset();
        return;
    }
    // A component has no flag of its own here: a reference to it takes the flag of its object, so
    // marking the object destroyed covers references to its components as well.
    if constexpr (std::is_same_v<std::remove_cv_t<T>, SceneObject>) life_ = p->liveness();
    else life_ = p->object().liveness();
}

// Matches T and anything derived from it, in the order of attachment. Unlike the lookup by name,
// it needs no registered type.
template <class T> T* SceneObject::getComponent() const {
    for (auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class T> std::vector<T*> SceneObject::getComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
}

template <class T> T* SceneObject::getComponentInChildren(bool includeInactive) const {
    // An inactive object hides its whole subtree. Otherwise the search is depth first: the object
    // itself, then the first child with everything beneath it, then the second child.
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (auto* t = getComponent<T>()) return t;
    for (Transform* c : transform_.children())
        if (auto* t = c->object().getComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T> std::vector<T*> SceneObject::getComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !activeInHierarchy_) return out;
    // Own components come before those of the children, the same order in which
    // getComponentInChildren searches, so both agree on the first hit.
    for (auto* t : getComponents<T>()) out.push_back(t);
    for (Transform* c : transform_.children())
        for (auto* t : c->object().getComponentsInChildren<T>(includeInactive)) out.push_back(t);
    return out;
}

template <class T> T* SceneObject::getComponentInParent() const {
    // The walk starts at this object, not at its parent, and pays no heed to active flags.
    for (const Transform* t = &transform_; t; t = t->parent())
        if (auto* c = t->object().getComponent<T>()) return c;
    return nullptr;
}

} // namespace eng

#include "platform/core/TypeRegistry.h"

namespace eng {
template <class T> T* SceneObject::addComponent() {
    const TypeInfo* info = TypeRegistry::instance().find<T>();
    auto c = std::make_unique<T>();
    T* raw = c.get();
    // For an unregistered T the new component is freed on return and nothing is attached.
    // Otherwise raw stays valid after the move below, since the object then owns the component,
    // and awake has already run when the caller gets it.
    if (!info) return nullptr;
    attach(std::move(c), *info, true);
    return raw;
}
} // namespace eng
