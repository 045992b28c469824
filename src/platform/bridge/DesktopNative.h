#pragma once
#include "platform/bridge/DesktopSdk.h"
#include "platform/bridge/MailComposer.h"
#include "platform/bridge/SdkOverlay.h"
#include "platform/bridge/SdkSettings.h"
#include "platform/core/Service.h"

#include <memory>
#include <string>

namespace eng {

class Device;
class Runtime;

// The native side on the desktop: registers the stand-ins of the SDK (as
// the game's activity behind the player class) and of the mail composer
// with the bridge, runs the SDK on real time and gives it the player's
// presses, and draws what the SDK shows.
class DesktopNative : public Service {
public:
    // The object the native side sends its answers to.
    static constexpr const char* kAnswerObject = "SDKManager";
    ServicePhase phase() const override { return ServicePhase::Native; }

    DesktopNative(Runtime& runtime, SdkSettings settings);
    static DesktopNative& install(Runtime& runtime, SdkSettings settings = {});
    // With the settings of a JSON file (if it exists) and the environment; problems are logged.
    static DesktopNative& install(Runtime& runtime, const std::string& settingsFile);

    DesktopSdk& sdk() { return *sdk_; }
    // The pictures the SDK's dialogs are drawn with.
    void setDialogLook(SdkDialogLook look) { look_ = std::move(look); }
    MailComposer& mail() { return *mail_; }

    void sampleInput(Runtime& runtime) override;
    void afterRoutines(Runtime& runtime, float dt) override;
    // Draws into the screen-draw list; its phase runs it before the
    // renderer presents the list.
    void present(Runtime& runtime) override;

private:
    Device& device_; // taken at construction: services must not be created while the frame walks them
    std::shared_ptr<DesktopSdk> sdk_;
    std::shared_ptr<MailComposer> mail_;
    SdkDialogLook look_;
};

} // namespace eng
