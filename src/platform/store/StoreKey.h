#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace eng {

// How long a key's value lives: Saved values go to the save file; Session
// values (signals rewritten every frame) stay in memory and never cause a write.
enum class KeyLifetime { Saved, Session };

// A store key that knows the type its value is kept as, so that code reads
// and writes it through that type only: Store::get(key), Store::set(key, v).
template <class T> struct StoreKey {
    static_assert(std::is_same_v<T, int32_t> || std::is_same_v<T, float> || std::is_same_v<T, std::string>,
                  "the store keeps 32-bit ints, floats and texts");
    using Type = T;
    std::string_view name;
    KeyLifetime lifetime = KeyLifetime::Saved;
    constexpr explicit StoreKey(std::string_view n, KeyLifetime l = KeyLifetime::Saved) : name(n), lifetime(l) {}
};

} // namespace eng
