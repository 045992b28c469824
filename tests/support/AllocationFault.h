#pragma once
#include <cstddef>

namespace testing_support {

// While it lives, the n-th allocation (n >= 1) of at least minBytes that
// this thread makes through operator new throws std::bad_alloc, as when a
// large block cannot be had. Smaller blocks are left alone: the standard
// library and the JSON library allocate small ones in destructors, where
// a failure ends any program.
class AllocationFault {
public:
    AllocationFault(long n, size_t minBytes);
    ~AllocationFault();
    AllocationFault(const AllocationFault&) = delete;
    AllocationFault& operator=(const AllocationFault&) = delete;
    // Allocations of at least minBytes this thread asked for while it lived, the failed one included.
    long made() const;
};

} // namespace testing_support
