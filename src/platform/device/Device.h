#pragma once
#include "platform/core/Service.h"

#include <chrono>
#include <functional>
#include <glm/vec2.hpp>
#include <string>

namespace eng {

// Platform codes as the game tests them.
namespace platform {
constexpr int DesktopHost = 7; // the desktop development host: keyboard driving
constexpr int Android = 11;    // a phone: touch driving
} // namespace platform

// The device the game runs on: platform identity, screen, vibration, quit
// and the local clock. Tests replace the clock and watch vibrations.
class Device : public Service {
public:
    explicit Device(Runtime& runtime) : runtime_(runtime) {}
    ServicePhase phase() const override { return ServicePhase::Output; }

    int platformCode() const { return platformCode_; }
    void setPlatformCode(int code) { platformCode_ = code; }

    // Screen size in pixels; the window layer keeps it current.
    float screenWidth() const { return screen_.x; }
    float screenHeight() const { return screen_.y; }
    glm::vec2 screenSize() const { return screen_; }
    void setScreenSize(glm::vec2 s) { screen_ = s; }

    // A short vibration: a gamepad's rumble where one is present, else a logged no-op.
    void vibrate();
    std::function<bool()> rumble; // set by the window layer; true when a pad rumbled
    int vibrations() const { return vibrations_; }

    void quit();

    // Local wall-clock time; replaceable for tests.
    using Clock = std::function<std::chrono::system_clock::time_point()>;
    std::chrono::system_clock::time_point now() const { return clock_ ? clock_() : std::chrono::system_clock::now(); }
    void setClock(Clock c) { clock_ = std::move(c); }
    // Minutes east of UTC of the local time zone at the given moment; replaceable for tests.
    int utcOffsetMinutes(std::chrono::system_clock::time_point t) const;
    void setUtcOffset(std::function<int(std::chrono::system_clock::time_point)> f) { offset_ = std::move(f); }

private:
    Runtime& runtime_;
    int platformCode_ = platform::DesktopHost;
    glm::vec2 screen_{1280.f, 720.f};
    int vibrations_ = 0;
    Clock clock_;
    std::function<int(std::chrono::system_clock::time_point)> offset_;
};

} // namespace eng
