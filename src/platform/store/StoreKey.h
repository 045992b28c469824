#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

// clang 14 crashes on two consteval-made temporaries in one function; there
// the check that a key's name is a literal is left to the other compilers.
#if defined(__clang__) && __clang_major__ < 15
#define TRUNDLO_KEY_CONSTEVAL constexpr
#else
#define TRUNDLO_KEY_CONSTEVAL consteval
#endif

namespace eng {

// How long a key's value lives: Saved values go to the save file; Session
// values (signals rewritten every frame) stay in memory and never cause a write.
enum class KeyLifetime { Saved, Session };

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
    KeyLifetime lifetime = KeyLifetime::Saved;

    TRUNDLO_KEY_CONSTEVAL explicit StoreKey(std::string_view n) : name(n) {}
    TRUNDLO_KEY_CONSTEVAL StoreKey(std::string_view n, KeyLifetime l) : name(n), lifetime(l) {}

    // A key named at run time. The key only views the name, which must
    // outlive it.
    static constexpr StoreKey dynamic(std::string_view n) { return StoreKey(n, Dynamic{}); }

private:
    struct Dynamic {};
    constexpr StoreKey(std::string_view n, Dynamic) : name(n) {}
};

} // namespace eng
