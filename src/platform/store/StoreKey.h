#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace eng {

// A store key that knows the type its value is kept as, so that code reads
// and writes it through that type only: Store::get(key), Store::set(key, v).
template <class T> struct StoreKey {
    static_assert(std::is_same_v<T, int32_t> || std::is_same_v<T, float> || std::is_same_v<T, std::string>,
                  "the store keeps 32-bit ints, floats and texts");
    using Type = T;
    std::string_view name;
    constexpr explicit StoreKey(std::string_view n) : name(n) {}
};

} // namespace eng
