/*
 * Looks up component descriptions by data name, class name or C++ type. byName_ owns each TypeInfo
 * while the other two maps hold raw pointers to it, and a lookup that finds nothing returns null.
 * insert checks both names before it changes a map, and a clash ends the program.
 */
#include "platform/core/TypeRegistry.h"

#include "platform/core/Component.h"

#include <cstdio>
#include <cstdlib>

namespace eng {

TypeRegistry& TypeRegistry::instance() {
    // Built on first use, so registrations run by static initialisers in other source files find
    // it ready, whatever their order.
    static TypeRegistry registry;
    return registry;
}

const TypeInfo* TypeRegistry::find(const std::string& name) const {
    if (auto it = byName_.find(name); it != byName_.end()) return it->second.get();
    auto it = byClassName_.find(name);
    return it == byClassName_.end() ? nullptr : it->second;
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

// Two types under one name would make a scene load the wrong one: a fault
// of the program, found as it starts.
void TypeRegistry::claim(const std::string& name, const TypeInfo& info) const {
    const TypeInfo* holder = find(name);
    if (!holder || holder->type == info.type) return;
    std::fprintf(stderr, "component type name '%s' of %s is already %s's\n", name.c_str(), info.className.c_str(),
                 holder->className.c_str());
    std::abort();
}

TypeInfo& TypeRegistry::insert(std::unique_ptr<TypeInfo> info) {
    TypeInfo* raw = info.get();
    claim(raw->name, *raw);
    if (raw->className != raw->name) claim(raw->className, *raw);
    // raw stays valid after the move below: moving a unique_ptr does not move its object.
    byType_[raw->type] = raw;
    if (raw->className != raw->name) byClassName_[raw->className] = raw;
    byName_[raw->name] = std::move(info);
    return *raw;
}

} // namespace eng
