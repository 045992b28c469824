#pragma once
#include "helicopter/ArrowMarker.h"

namespace eng {
template <class T> class TypeBuilder;
} // namespace eng

// The marker over the drop zone; reaching it raises "Drop".
class DropMarker : public ArrowMarker {
public:
    static void describe(eng::TypeBuilder<DropMarker>& t);

    eng::ObjectRef Arrow2;

protected:
    eng::ObjectRef& arrow() override { return Arrow2; }
    key::Int reachedKey() const override { return key::Drop; }
};
