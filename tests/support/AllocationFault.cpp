/*
 * Replaces the program's global operator new and delete, so that one chosen allocation can fail.
 * An AllocationFault arms thread-local counters, allocate() counts down on each request that is
 * large enough, and the destructor disarms them. The counters belong to the thread, not to the
 * object, so a second fault on the same thread overwrites the first.
 */
#include "support/AllocationFault.h"

#include <cstdlib>
#include <new>

// The test program's own operator new and delete, on malloc and free, so
// that a test can make allocations fail. Sanitizers still see every block.
namespace {
thread_local long countdown = 0; // 0: not armed
thread_local std::size_t counted = 0;
thread_local long allocations = 0;

void* allocate(std::size_t n) {
    if (countdown > 0 && n >= counted) {
        ++allocations;
        // The count reaches 0 as it throws, so the fault fires once: with n = 3, two requests
        // pass, the third throws and later ones go uncounted.
        if (--countdown == 0) throw std::bad_alloc();
    }
    // malloc(0) may return null, which would look like a failure.
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}

void* allocateOrNull(std::size_t n) noexcept {
    try {
        return allocate(n);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
} // namespace

void* operator new(std::size_t n) {
    return allocate(n);
}
void* operator new[](std::size_t n) {
    return allocate(n);
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    return allocateOrNull(n);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    return allocateOrNull(n);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}

namespace testing_support {

AllocationFault::AllocationFault(long n, size_t minBytes) {
    allocations = 0;
    counted = minBytes;
    countdown = n;
}

AllocationFault::~AllocationFault() {
    countdown = 0;
}

long AllocationFault::made() const {
    return allocations;
}

} // namespace testing_support
