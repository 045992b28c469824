#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace eng {

// A store key that knows the type its value is kept as, so that code reads
// and writes it through that type only: Store::get(key), Store::set(key, v).
// A key's name is a literal fixed when compiling; a name that only exists at
// run time (read from data, made up by a tool or a test) has to be asked for
// by name through dynamic(), so that no text becomes a key by accident.
template <class T> struct StoreKey {
    static_assert(std::is_same_v<T, int32_t> || std::is_same_v<T, float> || std::is_same_v<T, std::string>,
                  "the store keeps 32-bit ints, floats and texts");
    using Type = T;
    std::string_view name;

    consteval explicit StoreKey(std::string_view n) : name(n) {}

    // A key named at run time. The key only views the name, which must
    // outlive it.
    static constexpr StoreKey dynamic(std::string_view n) { return StoreKey(n, Dynamic{}); }

private:
    struct Dynamic {};
    constexpr StoreKey(std::string_view n, Dynamic) : name(n) {}
};

} // namespace eng
