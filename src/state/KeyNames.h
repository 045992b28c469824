#pragma once
#include "state/GameKeys.h"

#include <string_view>

namespace key {

// The integer keys that scene data may name (a menu button's writes): the
// choices of level and truck. Nullptr for any other name.
const Int* choiceNamed(std::string_view name);

} // namespace key
