#pragma once
#include "platform/core/Service.h"
#include "platform/device/Letterbox.h"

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

// Which way up the game is shown. LandscapeLeft: the device turned
// anticlockwise from portrait, its bottom edge on the right.
enum class Orientation { Portrait, LandscapeLeft, LandscapeRight };

// The device the game runs on: platform identity, screen, vibration, quit
// and the local clock. Tests replace the clock and watch vibrations.
class Device : public Service {
public:
    explicit Device(Runtime& runtime) : runtime_(runtime) {}
    ServicePhase phase() const override { return ServicePhase::Output; }

    int platformCode() const { return platformCode_; }
    void setPlatformCode(int code) { platformCode_ = code; }

    // The game's screen size in pixels; the window layer keeps it current.
    float screenWidth() const { return letterbox_.size.x; }
    float screenHeight() const { return letterbox_.size.y; }
    glm::vec2 screenSize() const { return letterbox_.size; }
    // A screen that fills its window.
    void setScreenSize(glm::vec2 s) { letterbox_ = Letterbox::whole(s); }
    // The window's drawable: the screen is the part of it the game fits into.
    void setWindowPixels(glm::vec2 drawable) { letterbox_ = Letterbox::fit(drawable, safeInset_); }
    // The window's edges that a notch or a home bar covers (pixels: left,
    // bottom, right, top): the screen keeps clear of them.
    void setSafeInset(glm::vec4 inset) {
        safeInset_ = inset;
        letterbox_ = Letterbox::fit(letterbox_.window, inset);
    }
    const Letterbox& letterbox() const { return letterbox_; }

    // Pixels per density-independent pixel (dp: 1/160 inch), what touch
    // targets are measured in. A page gives its device pixel ratio; else it
    // follows from the window's size as most phones have it, a short side
    // of 360 dp (1280 x 720 is 2, 2400 x 1080 is 3), and never below 1.
    float pixelsPerDp() const;
    void setPixelsPerDp(float ratio) { pixelsPerDp_ = ratio; } // 0: from the window's size

    // The resolution of the whole display (the screen size when the window layer does not say).
    glm::vec2 displayResolution() const { return display_.x > 0.f ? display_ : letterbox_.size; }
    void setDisplayResolution(glm::vec2 r) { display_ = r; }

    // The orientation the game asked for; a desktop window keeps landscape
    // by letterboxing a portrait window.
    Orientation orientation() const { return orientation_; }
    void setOrientation(Orientation o) { orientation_ = o; }

    // The share of the game's files on hand, 0 to 1. Below 1 while a browser
    // page still fetches the files its first screen did not need.
    float contentProgress() const { return contentProgress_; }
    void setContentProgress(float share) { contentProgress_ = share; }

    // A short vibration: a gamepad's rumble or the phone's vibration where the
    // device has one, else a logged no-op; nothing while switched off.
    void vibrate();
    std::function<bool()> rumble; // set by the window layer; true when a pad or the phone shook
    int vibrations() const { return vibrations_; }
    void setVibrationOn(bool on) { vibrationOn_ = on; }
    bool vibrationOn() const { return vibrationOn_; }

    void quit();

    // Local wall-clock time; replaceable for tests.
    using Clock = std::function<std::chrono::system_clock::time_point()>;
    std::chrono::system_clock::time_point now() const { return clock_ ? clock_() : std::chrono::system_clock::now(); }
    void setClock(Clock c) { clock_ = std::move(c); }
    // A clock that only runs forward, whatever the wall clock is set to; replaceable for tests.
    using SteadyClock = std::function<std::chrono::steady_clock::time_point()>;
    std::chrono::steady_clock::time_point steadyNow() const {
        return steadyClock_ ? steadyClock_() : std::chrono::steady_clock::now();
    }
    void setSteadyClock(SteadyClock c) { steadyClock_ = std::move(c); }
    // Minutes east of UTC of the local time zone at the given moment; replaceable for tests.
    int utcOffsetMinutes(std::chrono::system_clock::time_point t) const;
    void setUtcOffset(std::function<int(std::chrono::system_clock::time_point)> f) { offset_ = std::move(f); }

private:
    Runtime& runtime_;
    float contentProgress_ = 1.f;
    int platformCode_ = platform::DesktopHost;
    Letterbox letterbox_ = Letterbox::whole({1280.f, 720.f});
    glm::vec4 safeInset_{0.f};
    glm::vec2 display_{0.f};
    float pixelsPerDp_ = 0.f;
    Orientation orientation_ = Orientation::LandscapeLeft;
    int vibrations_ = 0;
    bool vibrationOn_ = true;
    Clock clock_;
    SteadyClock steadyClock_;
    std::function<int(std::chrono::system_clock::time_point)> offset_;
};

} // namespace eng
