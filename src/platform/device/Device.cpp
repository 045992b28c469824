#include "platform/device/Device.h"

#include "platform/core/Runtime.h"

#include <ctime>

namespace eng {

void Device::vibrate() {
    if (!vibrationOn_) return;
    ++vibrations_;
    if (rumble && rumble()) return;
    runtime_.log().info("vibrate (no vibration device)");
}

void Device::quit() {
    runtime_.requestQuit();
}

int Device::utcOffsetMinutes(std::chrono::system_clock::time_point t) const {
    if (offset_) return offset_(t);
    std::time_t tt = std::chrono::system_clock::to_time_t(t);
    std::tm local{};
    localtime_r(&tt, &local);
    return int(local.tm_gmtoff / 60);
}

} // namespace eng
