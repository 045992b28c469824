// Feeds arbitrary payloads to every callback of the ad bridge, in live mode
// with pending actions in every table: nothing may crash or throw.
#include "monetisation/AdsMgr.h"
#include "platform/bridge/NativeBridge.h"
#include "platform/core/Runtime.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace {

// Stands in for the platform's activity: it gives one fixed channel name and an empty answer to
// any other method, so requests have no outside effect.
class QuietActivity : public eng::NativeObject {
public:
    std::string call(const std::string& method, const eng::NativeArgs&) override {
        return method == "getChannel" ? "xiaomi" : "";
    }
};

class Player : public eng::NativeObject {
public:
    std::string call(const std::string&, const eng::NativeArgs&) override { return {}; }
    std::shared_ptr<eng::NativeObject> staticObject(const std::string&) override { return activity; }
    std::shared_ptr<eng::NativeObject> activity = std::make_shared<QuietActivity>();
};

// The first input byte indexes this table, so reordering or extending it changes which callback a
// stored input reaches.
const char* const kCallbacks[] = {"onAdReady",    "onAdShow",   "onAdClose", "onAdFailed", "onAdClick",
                                  "onAdComplete", "paySuccess", "payFailed", "payCancel"};

// Built on the first input and kept for later ones, so state carries over between them. The Player
// must be registered before the scene creates AdsMgr.
eng::Runtime& runtime() {
    static std::unique_ptr<eng::Runtime> rt = [] {
        eng::RuntimeConfig config;
        config.echoLog = false;
        auto r = std::make_unique<eng::Runtime>(config);
        r->service<eng::NativeBridge>().registerClass(eng::NativeBridge::kPlayerClass, std::make_shared<Player>());
        r->loadFromText("fuzz.json", R"({"objects":[{"name":"Bridge","components":[{"type":"AdsMgr"}]}]})", "Fuzz");
        r->frame(1.f / 60.f);
        return r;
    }();
    return *rt;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    eng::Runtime& rt = runtime();
    AdsMgr& ads = *AdsMgr::ins;
    int runs = 0;
    auto count = [&runs] { ++runs; };
    // Requested afresh for each input and before the messages, so that the callbacks find actions
    // waiting.
    ads.RequestNativeInterstitialAd2(count, count);
    ads.RequestWaterFallPatchAd(AdsMgr::m_PatchAdParam1, count);
    ads.RequestRewardVideoAd(count);
    ads.isRequestAble = true;
    // First byte picks the callback; the rest is the payload, also sent wrapped as a param.
    const char* callback = kCallbacks[size ? data[0] % std::size(kCallbacks) : 0];
    // An empty input uses the first callback and an empty payload; the checks keep size - 1 from
    // wrapping. First byte 11 gives 11 % 9 = 2, onAdClose.
    std::string payload(reinterpret_cast<const char*>(data) + (size ? 1 : 0), size ? size - 1 : 0);
    rt.postMessage("SDKManager", callback, payload);
    // The payload is not escaped, so a quote in it can end the string early and produce broken or
    // reshaped JSON.
    rt.postMessage("SDKManager", callback, R"({"type":"x","msg":"y","param":")" + payload + "\"}");
    rt.frame(1.f / 60.f);
    // The runtime outlives the input, so its recent messages would otherwise pile up over a long
    // run.
    rt.log().clearRecent();
    return 0;
}
