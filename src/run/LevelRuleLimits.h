#pragma once
// The values a level's rules may take, read by the game when a level loads
// and by the level generator when it writes one. Beyond them the clock, the
// pay and the lives would leave the ranges their counters and texts hold.
// Header only and plain, so that the generator needs nothing of the game.

#include <cstdio>
#include <string>

namespace level_rules {

struct Range {
    const char* field;
    double lowest, highest;
    const char* unit;
};

inline constexpr Range kTimeLimit{"timeLimit", 1, 3600, "seconds"};
inline constexpr Range kLives{"lives", 1, 99, "lives"};
inline constexpr Range kEarning{"earning", 0, 100000, "cash"};
inline constexpr Range kBound{"bound", 1, 100000, "metres"};
inline constexpr Range kAll[] = {kTimeLimit, kLives, kEarning, kBound};

inline bool within(const Range& r, double v) {
    return v >= r.lowest && v <= r.highest; // false for NaN
}

// "from 1 to 3600 seconds", for the error that names the field.
inline std::string allowed(const Range& r) {
    auto text = [](double v) { // whole numbers, without a fraction or an exponent
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.0f", v);
        return std::string(buf);
    };
    return "from " + text(r.lowest) + " to " + text(r.highest) + " " + r.unit;
}

} // namespace level_rules
