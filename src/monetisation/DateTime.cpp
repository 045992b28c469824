/*
 * Converts between clock time, calendar ticks and a 64-bit encoded form, and formats dates and
 * spans as text. Local times come from adding the device's offset to UTC ticks, and encoding takes
 * the offset off again, so both directions depend on the device's zone rules at the instant
 * concerned.
 */
#include "monetisation/DateTime.h"

#include "platform/device/Device.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace {

constexpr int64_t kTicksPerMinute = 60 * TimeSpan::kTicksPerSecond;
// The kind sits in the top two bits. Ticks fit below them, as kMaxTicks is about 3.16e18 and bit
// 62 stands for about 4.61e18.
constexpr uint64_t kLocalBit = uint64_t(1) << 63;
constexpr uint64_t kUtcBit = uint64_t(1) << 62;
constexpr uint64_t kTickMask = kUtcBit - 1;

// The calendar reaches further than a nanosecond system clock (1678 to
// 2262): instants beyond it are taken at its ends.
std::chrono::system_clock::time_point instantOf(int64_t utcTicks) {
    using Ticks = std::chrono::duration<int64_t, std::ratio<1, 10'000'000>>;
    const int64_t limit = std::chrono::duration_cast<Ticks>(std::chrono::system_clock::duration::max()).count();
    auto since = Ticks(std::clamp(utcTicks - DateTime::kUnixEpochTicks, -limit, limit));
    return std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(since));
}

int64_t offsetTicks(const eng::Device& device, int64_t utcTicks) {
    return int64_t(device.utcOffsetMinutes(instantOf(utcTicks))) * kTicksPerMinute;
}

int64_t clampTicks(int64_t t) {
    return std::clamp<int64_t>(t, 0, DateTime::kMaxTicks);
}

} // namespace

std::string TimeSpan::toString() const {
    // Negating as unsigned keeps even the smallest int64 valid. For -15,000,000 ticks, t is
    // 15,000,000: one second and a fraction of 5,000,000, printed as -00:00:01.5000000.
    uint64_t t = ticks < 0 ? uint64_t(0) - uint64_t(ticks) : uint64_t(ticks);
    const uint64_t perSecond = uint64_t(kTicksPerSecond);
    uint64_t fraction = t % perSecond, seconds = t / perSecond;
    uint64_t days = seconds / 86400, h = seconds / 3600 % 24, m = seconds / 60 % 60, s = seconds % 60;
    char buf[64];
    std::string out = ticks < 0 ? "-" : "";
    if (days > 0) out += std::to_string(days) + ".";
    std::snprintf(buf, sizeof buf, "%02llu:%02llu:%02llu", (unsigned long long)h, (unsigned long long)m,
                  (unsigned long long)s);
    out += buf;
    if (fraction) {
        std::snprintf(buf, sizeof buf, ".%07llu", (unsigned long long)fraction);
        out += buf;
    }
    return out;
}

DateTime DateTime::nowLocal(const eng::Device& device) {
    auto since = device.now().time_since_epoch();
    int64_t utc = std::chrono::duration_cast<std::chrono::duration<int64_t, std::ratio<1, 10'000'000>>>(since).count() +
                  kUnixEpochTicks;
    return {clampTicks(utc + offsetTicks(device, utc)), Kind::Local};
}

int64_t DateTime::toBinary(const eng::Device& device) const {
    switch (kind) {
    case Kind::Unspecified: return ticks;
    case Kind::Utc: return int64_t(uint64_t(ticks) | kUtcBit);
    case Kind::Local: break;
    }
    // The offset belongs to the instant, which the offset itself decides:
    // guess with the offset at the local reading, then correct once.
    int64_t guess = ticks - offsetTicks(device, ticks);
    // Say the offset rises from 1 to 2 hours at 01:00 UTC. For a local 01:30 the first lookup
    // gives 2 hours and a guess of 23:30 the day before; the offset there is 1 hour, so the result
    // is 00:30 UTC.
    int64_t utc = clampTicks(ticks - offsetTicks(device, guess));
    return int64_t(uint64_t(utc) | kLocalBit);
}

DateTime DateTime::fromBinary(int64_t value, const eng::Device& device) {
    uint64_t bits = uint64_t(value);
    if (bits & kLocalBit) {
        int64_t utc = int64_t(bits & kTickMask);
        if (utc > kMaxTicks) return {};
        return {clampTicks(utc + offsetTicks(device, utc)), Kind::Local};
    }
    int64_t t = int64_t(bits & kTickMask);
    if (t > kMaxTicks) return {};
    return {t, (bits & kUtcBit) ? Kind::Utc : Kind::Unspecified};
}

std::string DateTime::toString() const {
    int64_t days = ticks / (86400 * TimeSpan::kTicksPerSecond);
    int64_t secs = ticks / TimeSpan::kTicksPerSecond % 86400;
    // Civil date from days since 0001-01-01 (days since 1970 shifted to the 0000-03-01 era).
    int64_t z = days - 719162 + 719468;
    int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    int64_t doe = z - era * 146097;
    // Years here start on 1 March, which puts the leap day last. For 1970-01-01, z is 719468, era
    // 4 and doe 135080; that gives yoe 369, doy 306 and mp 10, hence day 1 of month 1.
    int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    int64_t y = yoe + era * 400, doy = doe - (365 * yoe + yoe / 4 - yoe / 100), mp = (5 * doy + 2) / 153;
    int64_t d = doy - (153 * mp + 2) / 5 + 1, m = mp < 10 ? mp + 3 : mp - 9;
    // January and February close a March-based year that began in the previous calendar year, so
    // the 1969 of that example becomes 1970.
    if (m <= 2) ++y;
    char buf[48];
    std::snprintf(buf, sizeof buf, "%04lld-%02lld-%02lld %02lld:%02lld:%02lld", (long long)y, (long long)m,
                  (long long)d, (long long)(secs / 3600), (long long)(secs / 60 % 60), (long long)(secs % 60));
    return buf;
}
