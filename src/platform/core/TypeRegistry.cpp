/*
 * Holds the component types by name and by C++ type; the name map owns the entries and the type
 * map points to them, so insert fills both together.
 */
#include "platform/core/TypeRegistry.h"

#include "platform/core/Component.h"

namespace eng {

TypeRegistry& TypeRegistry::instance() {
    // A local static is built on first use, so registrations from any file may run before main in
    // any order.
    static TypeRegistry registry;
    return registry;
}

const TypeInfo* TypeRegistry::find(const std::string& name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second.get();
}

const TypeInfo* TypeRegistry::find(std::type_index t) const {
    auto it = byType_.find(t);
    return it == byType_.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::typeOf(const Component& c) const {
    return find(std::type_index(typeid(c)));
}

std::vector<std::string> TypeRegistry::names() const {
    std::vector<std::string> out;
    for (auto& [n, _] : byName_) out.push_back(n);
    return out;
}

TypeInfo& TypeRegistry::insert(std::unique_ptr<TypeInfo> info) {
    TypeInfo* raw = info.get();
    byType_[raw->type] = raw;
    byName_[raw->name] = std::move(info);
    return *raw;
}

} // namespace eng
