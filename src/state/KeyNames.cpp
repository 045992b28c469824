/*
 * Finds a key by name in a short fixed list.
 */
#include "state/KeyNames.h"

namespace key {

const Int* choiceNamed(std::string_view name) {
    // The pointers refer to namespace constants, so the result stays valid.
    for (const Int* k : {&Level, &Truck})
        if (k->name == name) return k;
    return nullptr;
}

} // namespace key
