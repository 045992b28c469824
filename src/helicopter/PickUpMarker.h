#pragma once
#include "helicopter/ArrowMarker.h"

namespace eng {
template <class T> class TypeBuilder;
} // namespace eng

// The marker over the pick-up place; reaching it raises "grab".
class PickUpMarker : public ArrowMarker {
public:
    static void describe(eng::TypeBuilder<PickUpMarker>& t);

    eng::ObjectRef Arrow;

protected:
    eng::ObjectRef& arrow() override { return Arrow; }
    key::Int reachedKey() const override { return key::grab; }
};
