#pragma once
#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

namespace eng {

class Component;
class SceneObject;
class LoadContext;

// Maps an object of a copied hierarchy to its copy (or returns it unchanged).
using RefMapper = std::function<SceneObject*(SceneObject*)>;

struct FieldInfo {
    std::string name;
    std::function<void(Component&, const nlohmann::json&, LoadContext&)> load;
    std::function<void(Component&, const RefMapper&)> remap; // empty for plain values
};

struct OperationInfo {
    std::string name;
    bool takesText = false;
    std::function<void(Component&, const std::string&)> call;
};

// The one self-description of a component class: its registered name, how to
// make and copy one, its fields and its operations callable by name.
// The frame callbacks a behaviour class overrides; the frame loop visits a
// behaviour only for those.
namespace callbacks {
constexpr unsigned FixedUpdate = 1, Update = 2, LateUpdate = 4, ScreenDraw = 8, All = 15;
}

struct TypeInfo {
    std::string name;      // the data name scene files and saves use
    std::string className; // the C++ class, which the registry also answers to
    unsigned callbacks = callbacks::All;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> create;
    std::function<std::unique_ptr<Component>(const Component&)> clone; // empty if not copyable
    std::function<bool(const Component&)> isInstance;
    std::vector<FieldInfo> fields;
    std::vector<OperationInfo> operations;

    const FieldInfo* field(const std::string& n) const;
    const OperationInfo* operation(const std::string& n) const;
    // Calls an operation by name; false when the type has none of that name.
    bool call(Component& c, const std::string& operation, const std::string& argument = {}) const;
};

} // namespace eng
