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
class TypeRegistry {
public:
    static TypeRegistry& instance();

    const TypeInfo* find(const std::string& name) const;
    const TypeInfo* find(std::type_index t) const;
    template <class T> const TypeInfo* find() const { return find(std::type_index(typeid(T))); }
    // The registered type of a component object (its most derived registered class).
    const TypeInfo* typeOf(const Component& c) const;
    std::vector<std::string> names() const;

    template <class T, class Describe> bool add(const char* name, Describe describe);

private:
    TypeInfo& insert(std::unique_ptr<TypeInfo> info);
    std::map<std::string, std::unique_ptr<TypeInfo>> byName_;
    std::unordered_map<std::type_index, TypeInfo*> byType_;
};

} // namespace eng

// Registers a component class under a name; the class provides
//   static void describe(eng::TypeBuilder<Class>&);
#define ENG_REGISTER_COMPONENT(Class, Name)                                                                            \
    static const bool eng_registered_##Class [[maybe_unused]] =                                                        \
        ::eng::TypeRegistry::instance().add<Class>(Name, [](::eng::TypeBuilder<Class>& t) { Class::describe(t); })
