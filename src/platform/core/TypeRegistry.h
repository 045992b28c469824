#pragma once
#include "platform/core/TypeInfo.h"

#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>

namespace eng {

template <class T> class TypeBuilder;

// Registered component types by name and by C++ type. A table of code, not
// of game state: it is filled once by the registrations below and never changes.
// A type answers to its data name (what scene files and saves write) and to its
// C++ class name where the two differ, so a class can be renamed in code while
// old files still load; names() lists data names only.
class TypeRegistry {
public:
    static TypeRegistry& instance();

    const TypeInfo* find(const std::string& name) const;
    const TypeInfo* find(std::type_index t) const;
    template <class T> const TypeInfo* find() const { return find(std::type_index(typeid(T))); }
    // The registered type of a component object (its most derived registered class).
    const TypeInfo* typeOf(const Component& c) const;
    std::vector<std::string> names() const;

    // Registers T under its data name and, when it differs, its class name.
    template <class T, class Describe> bool add(const char* name, const char* className, Describe describe);

private:
    TypeInfo& insert(std::unique_ptr<TypeInfo> info);
    void claim(const std::string& name, const TypeInfo& info) const;
    std::map<std::string, std::unique_ptr<TypeInfo>> byName_;
    std::map<std::string, TypeInfo*> byClassName_;
    std::unordered_map<std::type_index, TypeInfo*> byType_;
};

} // namespace eng

// Registers a component class under its data name (and its class name); the
// class provides
//   static void describe(eng::TypeBuilder<Class>&);
#define ENG_REGISTER_COMPONENT(Class, Name)                                                                            \
    static const bool eng_registered_##Class [[maybe_unused]] = ::eng::TypeRegistry::instance().add<Class>(            \
        Name, #Class, [](::eng::TypeBuilder<Class>& t) { Class::describe(t); })
