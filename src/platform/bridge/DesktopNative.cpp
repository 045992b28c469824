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
    // Runs after the input has been sampled and before any script reads it.
    // A press that lands on the SDK (or anywhere while a dialog or a
    // full-screen card is up) is the SDK's up to its release, so closing a
    // card never also presses what lies beneath it.
    Input* input = runtime.findService<Input>();
    if (!input) return;
    const bool modal = sdk_->modal();
    const glm::vec2 screen = device_.screenSize();
    const std::vector<Touch> touches = input->touches();
    for (const Touch& t : touches)
        if (t.phase == TouchPhase::Began && (sdk_->press(t.position, screen) || modal)) input->claimPointer(t.fingerId);
    // A finger driving the primary pointer was pressed above: its claim hid the pointer's press.
    if (input->mouseButtonDown(0) && input->primaryFinger() < 0 &&
        (sdk_->press(input->mousePosition(), screen) || modal))
        input->claimPointer(Input::kPrimary);
    if (input->keyDown(keys::Escape) && sdk_->back()) input->claimKey(keys::Escape);
    if (modal) input->blockPointers();
}

void DesktopNative::present(Runtime& runtime) {
    if (auto* draw = runtime.findService<ScreenDraw>()) SdkOverlay::draw(*sdk_, device_.screenSize(), *draw, look_);
}

} // namespace eng
