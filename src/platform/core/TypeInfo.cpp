/*
 * Looks up a type's fields and operations by name with a linear scan in which the first entry of a
 * name wins, and runs an operation found that way.
 */
#include "platform/core/TypeInfo.h"

namespace eng {

const FieldInfo* TypeInfo::field(const std::string& n) const {
    for (auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

const OperationInfo* TypeInfo::operation(const std::string& n) const {
    for (auto& o : operations)
        if (o.name == n) return &o;
    return nullptr;
}

bool TypeInfo::call(Component& c, const std::string& op, const std::string& argument) const {
    const OperationInfo* info = operation(op);
    if (!info) return false;
    info->call(c, argument);
    return true;
}

} // namespace eng
