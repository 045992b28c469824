#pragma once
#include "app/AdaptiveRenderScale.h"
#include "app/CommandLine.h"

#include <cstdint>
#include <glm/vec4.hpp>
#include <memory>
#include <string>

namespace eng {
class Runtime;
class Window;
} // namespace eng

namespace app {

class EventPump;

// The game in a browser page. The page's animation frames drive it: the first
// ones wait for the save folder to come back from the browser's storage, then
// the game opens on the page's canvas and every later one runs one frame.
class WebGame {
public:
    // Where the save folder lives in the page's file system.
    static constexpr const char* kSaveDir = "/save";
    // How long a crash or a hard landing shakes the phone.
    static constexpr int kJoltMilliseconds = 200;

    explicit WebGame(Options options);
    ~WebGame();

    void animationFrame();
    // The running game, or nullptr before it started.
    eng::Runtime* runtime() const { return started_ ? runtime_.get() : nullptr; }

private:
    bool start();
    static bool filesOnHand(const std::string& scene);
    void runFrame();
    void pageShown(bool shown);
    void followPage();
    void setFocus();
    void saveNow(uint64_t writesBefore);

    Options options_;
    std::unique_ptr<eng::Runtime> runtime_;
    std::unique_ptr<eng::Window> window_;
    std::unique_ptr<EventPump> events_;
    // The 3D view's scale follows the frame time unless the player set one.
    std::unique_ptr<AdaptiveRenderScale> adaptiveScale_;
    bool started_ = false, failed_ = false;
    bool touched_ = false, soundOpened_ = false;
    // The game has the player's attention only while the page is shown,
    // held sideways and drawing; losing any of them pauses a level.
    bool shown_ = true, upright_ = false, graphicsLost_ = false, focused_ = true;
    bool levelPlaying_ = false, levelBegun_ = false, tiltSteering_ = false;
    glm::vec4 safeInset_{0.f};
    double lastMs_ = 0.0;
};

} // namespace app
