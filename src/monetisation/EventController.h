#pragma once
#include "platform/core/Behaviour.h"

namespace eng {
template <class T> class TypeBuilder;
}

// Focus handling of an earlier ad set-up; the native SDK handles focus
// itself, so nothing happens here.
class EventController : public eng::Behaviour {
public:
    static void describe(eng::TypeBuilder<EventController>&) {}
    void onFocus(bool) override {}
};
