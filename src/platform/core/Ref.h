#pragma once
#include <memory>

namespace eng {

// Shared by an object and everything that refers to it; cleared when the
// object is destroyed so that references read as empty instead of dangling.
struct Liveness {
    bool alive = true;
};

// A reference to a scene object or to a component on one. It reads as empty
// once its object has been destroyed.
template <class T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) { reset(p); }
    template <class U> Ref(const Ref<U>& other) : ptr_(other.rawUnchecked()), life_(other.liveness()) {}

    void reset(T* p = nullptr);
    T* get() const {
        auto l = life_.lock();
        return (l && l->alive) ? ptr_ : nullptr;
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }

    T* rawUnchecked() const { return ptr_; }
    const std::weak_ptr<Liveness>& liveness() const { return life_; }

private:
    T* ptr_ = nullptr;
    std::weak_ptr<Liveness> life_;
};

} // namespace eng
