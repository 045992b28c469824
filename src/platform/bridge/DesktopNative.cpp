#include "platform/bridge/DesktopNative.h"

#include "platform/bridge/NativeBridge.h"
#include "platform/bridge/SdkOverlay.h"
#include "platform/core/Runtime.h"
#include "platform/device/Device.h"
#include "platform/input/Input.h"
#include "platform/render/ScreenDraw.h"

namespace eng {

namespace {

// The engine's player class: its static field holds the game's activity.
class PlayerClass : public NativeObject {
public:
    explicit PlayerClass(std::shared_ptr<NativeObject> activity) : activity_(std::move(activity)) {}
    std::string call(const std::string&, const NativeArgs&) override { return {}; }
    std::shared_ptr<NativeObject> staticObject(const std::string& field) override {
        return field == NativeBridge::kActivityField ? activity_ : nullptr;
    }

private:
    std::shared_ptr<NativeObject> activity_;
};

} // namespace

DesktopNative::DesktopNative(Runtime& runtime, SdkSettings settings) : device_(runtime.service<Device>()) {
    NativeBridge& bridge = runtime.service<NativeBridge>();
    Device* device = &device_;
    sdk_ = std::make_shared<DesktopSdk>(
        std::move(settings), runtime.log(),
        [&bridge](const std::string& callback, const std::string& json) {
            bridge.sendMessage(kAnswerObject, callback, json);
        },
        [device] { device->quit(); });
    mail_ = std::make_shared<MailComposer>(runtime.log());
    bridge.registerClass(NativeBridge::kPlayerClass, std::make_shared<PlayerClass>(sdk_));
    bridge.registerClass(MailComposer::kClassName, mail_);
}

DesktopNative& DesktopNative::install(Runtime& runtime, SdkSettings settings) {
    return runtime.addService(std::make_unique<DesktopNative>(runtime, std::move(settings)));
}

DesktopNative& DesktopNative::install(Runtime& runtime, const std::string& settingsFile) {
    std::string problems;
    SdkSettings settings = SdkSettings::load(settingsFile, &problems);
    if (!problems.empty()) runtime.log().warning("sdk settings: " + problems);
    return install(runtime, std::move(settings));
}

void DesktopNative::afterRoutines(Runtime& runtime, float) {
    sdk_->setUnattended(!runtime.findService<ScreenDraw>());
    sdk_->advance(runtime.time().unscaledDeltaTime);
}

void DesktopNative::sampleInput(Runtime& runtime) {
    // Runs after the input has been sampled and before any script reads it,
    // so a press that lands on the SDK's cards never reaches the game too.
    Input* input = runtime.findService<Input>();
    if (!input) return;
    bool modal = sdk_->modal();
    bool taken = input->mouseButtonDown(0) && sdk_->press(input->mousePosition(), device_.screenSize());
    if (modal || taken) input->blockPointers();
}

void DesktopNative::present(Runtime& runtime) {
    if (auto* draw = runtime.findService<ScreenDraw>()) SdkOverlay::draw(*sdk_, device_.screenSize(), *draw);
}

} // namespace eng
