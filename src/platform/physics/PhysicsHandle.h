#pragma once

namespace eng {

// The world's bookkeeping slot of a physics component. Copies of a component
// start unregistered: the world's objects are never shared between copies.
struct PhysicsHandle {
    void* entry = nullptr;

    PhysicsHandle() = default;
    PhysicsHandle(const PhysicsHandle&) {}
    PhysicsHandle& operator=(const PhysicsHandle&) { return *this; }
};

} // namespace eng
