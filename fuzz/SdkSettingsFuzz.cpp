// The desktop SDK's settings come from sdk.json in the player's folder: any
// bytes must apply or be refused, and an SDK run with what applied must
// neither crash nor convert a value out of range.
#include "platform/bridge/DesktopSdk.h"
#include "platform/bridge/SdkSettings.h"
#include "platform/core/Log.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    eng::SdkSettings settings;
    if (!settings.apply(std::string(reinterpret_cast<const char*>(data), size))) return 0;
    static eng::Log log;
    log.setEcho(false);
    eng::DesktopSdk sdk(
        settings, log, [](const std::string&, const std::string&) {}, [] {});
    sdk.call("getChannel");
    sdk.call("showRewardVideoAd", {1});
    sdk.call("showWaterFallInterstitialAd", {16});
    sdk.call("showWaterFallBannerAd", {1200});
    sdk.call("showToast", {std::string("toast")});
    const glm::vec2 screen{1280.f, 720.f};
    for (int i = 0; i < 30; ++i) {
        sdk.advance(0.5f);
        sdk.press(screen * 0.5f, screen);
    }
    log.clearRecent();
    return 0;
}
