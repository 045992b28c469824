#pragma once
#include <cstdint>
#include <string>

namespace eng {
class Device;
}

// A span of time in ticks of 100 ns.
struct TimeSpan {
    static constexpr int64_t kTicksPerSecond = 10'000'000;
    int64_t ticks = 0;

    static TimeSpan fromMinutes(int64_t m) { return {m * 60 * kTicksPerSecond}; }
    // "[-][d.]hh:mm:ss[.fffffff]"
    std::string toString() const;
    auto operator<=>(const TimeSpan&) const = default;
    TimeSpan operator-(TimeSpan o) const { return {ticks - o.ticks}; }
};

// A date-time: ticks of 100 ns since 0001-01-01 00:00:00 (proleptic
// Gregorian) and its kind. The 64-bit encoded form keeps a local date-time
// as its UTC equivalent, so a change of time zone does not move it.
struct DateTime {
    enum class Kind { Unspecified, Utc, Local };
    static constexpr int64_t kMaxTicks = 3'155'378'975'999'999'999; // 9999-12-31 23:59:59.9999999
    static constexpr int64_t kUnixEpochTicks = 621'355'968'000'000'000;

    int64_t ticks = 0;
    Kind kind = Kind::Unspecified;

    // Now, as local time of the device's clock and time zone.
    static DateTime nowLocal(const eng::Device& device);
    // Encoded form; a local date-time is converted to UTC with the device's current rules.
    int64_t toBinary(const eng::Device& device) const;
    // Decodes; a value whose tick count lies outside the calendar decodes as 0001-01-01.
    static DateTime fromBinary(int64_t value, const eng::Device& device);

    TimeSpan operator-(const DateTime& o) const { return {ticks - o.ticks}; }
    // "yyyy-mm-dd hh:mm:ss"
    std::string toString() const;
};
