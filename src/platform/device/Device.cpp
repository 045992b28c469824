/*
 * Answers for vibration, screen density and the local time zone, each with a setting or hook that
 * can replace the built-in answer.
 */
#include "platform/device/Device.h"

#include "platform/core/Runtime.h"

#include <algorithm>
#include <ctime>

namespace eng {

namespace {
// The short side of a phone's screen, in dp.
constexpr float kPhoneShortSideDp = 360.f;
} // namespace

void Device::vibrate() {
    if (!vibrationOn_) return;
    // Counted before the hook is tried, so a call on a device without rumble counts too.
    ++vibrations_;
    if (rumble && rumble()) return;
    runtime_.log().info("vibrate (no vibration device)");
}

float Device::pixelsPerDp() const {
    if (pixelsPerDp_ > 0.f) return pixelsPerDp_;
    return std::max(1.f, std::min(letterbox_.window.x, letterbox_.window.y) / kPhoneShortSideDp);
}

void Device::quit() {
    runtime_.requestQuit();
}

int Device::utcOffsetMinutes(std::chrono::system_clock::time_point t) const {
    if (offset_) return offset_(t);
    std::time_t tt = std::chrono::system_clock::to_time_t(t);
    std::tm local{};
    localtime_r(&tt, &local);
    // tm_gmtoff is in seconds: 19800 / 60 gives 330.
    return int(local.tm_gmtoff / 60);
}

} // namespace eng
