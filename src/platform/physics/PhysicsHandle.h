#pragma once
#include <cstdint>

namespace eng {

// The world's bookkeeping slot of a physics component. Copies of a component
// start unregistered: the world's objects are never shared between copies.
struct PhysicsHandle {
    void* entry = nullptr;
    bool registered = false; // enabled in the world
    uint64_t serial = 0;     // registration order, for a stable event order

    PhysicsHandle() = default;
    PhysicsHandle(const PhysicsHandle&) {}
    PhysicsHandle& operator=(const PhysicsHandle&) { return *this; }
};

} // namespace eng
