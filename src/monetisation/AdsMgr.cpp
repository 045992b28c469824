/*
 * Turns game requests into calls on a native activity object, and turns the messages that come
 * back into stored game actions. A request files its actions in a map under the placement number,
 * then goes through RequestAds to the bridge; a later message carries that number as text, which
 * placementOf parses to find the action again. The mode flags decide whether a request is sent,
 * answered on the spot or ignored. Start-up must fetch the activity before anything can be sent,
 * because every call made through `ao` is dropped while it is empty. Rewarded videos also pass a
 * guard that a timed routine reopens.
 */
#include "monetisation/AdsMgr.h"

#include "monetisation/CallBackJson.h"
#include "platform/bridge/NativeBridge.h"
#include "platform/core/Runtime.h"
#include "platform/core/TypeBuilder.h"
#include "platform/device/Device.h"
#include "platform/input/Input.h"
#include "platform/store/Store.h"

eng::Ref<AdsMgr> AdsMgr::ins;

void AdsMgr::describe(eng::TypeBuilder<AdsMgr>& t) {
    t.field("isDemoAPK", &AdsMgr::isDemoAPK);
    // Incoming messages find a method by these strings, not by its C++ name, so changing one cuts
    // off whatever sends or binds it. The spelling "RequreFloatIcon" has to stay for the same
    // reason.
    t.op("onAdReady", &AdsMgr::onAdReady);
    t.op("onAdShow", &AdsMgr::onAdShow);
    t.op("onAdClose", &AdsMgr::onAdClose);
    t.op("onAdFailed", &AdsMgr::onAdFailed);
    t.op("onAdClick", &AdsMgr::onAdClick);
    t.op("onAdComplete", &AdsMgr::onAdComplete);
    t.op("paySuccess", &AdsMgr::paySuccess);
    t.op("payFailed", &AdsMgr::payFailed);
    t.op("payCancel", &AdsMgr::payCancel);
    t.op("RequreFloatIcon", &AdsMgr::RequreFloatIcon);
    t.op("ShowFloatIcon", &AdsMgr::ShowFloatIcon);
    t.op("CloseFloatIcon", &AdsMgr::CloseFloatIcon);
    t.op("Quit", &AdsMgr::Quit);
    t.op("Clear", &AdsMgr::Clear);
}
ENG_REGISTER_COMPONENT(AdsMgr, "AdsMgr");

// --- lifecycle ---

void AdsMgr::awake() {
    if (ins && ins.get() != this) {
        // A later scene's copy: the first bridge carries on alone. Going
        // inactive at once keeps messages and lookups away from the copy.
        enabled = false;
        object().setActive(false);
        runtime().destroy(&object());
        return;
    }
    ins = this;
    // Messages are addressed to this object name, so it is set here whatever the scene called the
    // object. As the object outlives scenes, so do the actions in its maps: an action must not
    // rely on the screen that registered it still being there.
    object().setName("SDKManager");
    runtime().keepAcrossLoads(object());
}

void AdsMgr::start() {
    // Leaving here keeps `isEditor` true and `ao` empty, so a demo build never becomes live.
    if (isDemoAPK) return;
    isEditor = false;
    auto player = runtime().service<eng::NativeBridge>().findClass(eng::NativeBridge::kPlayerClass);
    ao = player ? player->staticObject(eng::NativeBridge::kActivityField) : nullptr;
    // Needs `ao` from the line above; without an activity the channel is empty and start-up ends
    // at the next check.
    channel = GetChannel();
    // On another channel no placement is initialised and the delayed icon and banner are not
    // started, yet the bridge is already live because `isEditor` was cleared first.
    if (channel != "xiaomi") return;
    InitializeAds("initWaterFallBannerAd", "Banner1", "", m_BannerAdParam1, -1);
    InitializeAds("initWaterFallPatchAd", "Patch1", "", m_PatchAdParam1, -1);
    InitializeAds("initWaterFallFloatIconAd", "Float", "", m_FloatIconAdParam, -1);
    InitializeAds("initWaterFallInterstitialAd", "Insert1", "", m_InterstitialAdParam, -1);
    InitializeAds("initWaterFallInterstitialAd", "Insert2", "", m_InterstitialAdParam2, -1);
    InitializeAds("initWaterFallInterstitialAd", "Insert3", "", m_InterstitialAdParam3, -1);
    startRoutine("initDelay", initDelay());
    log().info("初始化广告");
}

// The wait puts three seconds between the initialisation calls and the first float icon and banner
// requests.
eng::Routine AdsMgr::initDelay() {
    co_await eng::WaitSeconds{3.f};
    RequreFloatIcon();
}

void AdsMgr::update() {
    if (!isDemoAPK && isUpdateToQuit && input().backKeyDown()) Quit();
}

// --- outgoing calls ---

void AdsMgr::call(const std::string& method, const eng::NativeArgs& args) {
    if (ao) ao->call(method, args);
}

void AdsMgr::RequestAds(AdsType type, int param) {
    if (isDemoAPK) return;
    log().info("OnAdRequest------Type: " + adsTypeName(type) + " Param: " + std::to_string(param));
    if (isEditor || !ao) return;
    std::string method = adsTypeMethod(type);
    // The type table yields an empty name for Null and unknown values; stopping here keeps a
    // nameless call from reaching the bridge.
    if (method.empty()) return;
    // The splash method is called without arguments, while the other types pass their placement
    // number.
    if (type == AdsType::ShowSplashAd) call(method);
    else call(method, {param});
}

void AdsMgr::InitializeAds(const std::string& Method, const std::string& adId, const std::string& openId, int param,
                           int limit) {
    if (!isDemoAPK) call(Method, {adId, openId, param, limit});
}

void AdsMgr::InitializeAds(const std::string& Method, const std::vector<std::string>& adIds, const std::string& openId,
                           int param, int limit) {
    if (!isDemoAPK) call(Method, {adIds, openId, param, limit});
}

std::string AdsMgr::GetChannel() {
    return isDemoAPK || !ao ? std::string() : ao->call("getChannel");
}

std::string AdsMgr::getWaterFallSetting(int param1, int param2) {
    return isDemoAPK || !ao ? std::string() : ao->call("getWaterFallSetting", {param1, param2});
}

void AdsMgr::ShowToast(const std::string& str) {
    if (isDemoAPK) return;
    log().info("ShowToast" + str);
    call("showToast", {str});
}

void AdsMgr::ShowPrivacyDialog(int type) {
    if (isDemoAPK) return;
    log().info(type != 0 ? "展示适龄提示" + std::to_string(type) : std::string("展示隐私协议0"));
    if (!isEditor) call("showPrivacyDialog", {type});
}

// Payment and verification look the activity up afresh and work in demo mode too.
void AdsMgr::ShowPay(const std::string& productName, const std::string& productDesc, int amount, int param) {
    auto player = runtime().service<eng::NativeBridge>().findClass(eng::NativeBridge::kPlayerClass);
    if (auto activity = player ? player->staticObject(eng::NativeBridge::kActivityField) : nullptr)
        activity->call("pay", {productName, productDesc, amount, param});
}

void AdsMgr::RealName() {
    auto player = runtime().service<eng::NativeBridge>().findClass(eng::NativeBridge::kPlayerClass);
    if (auto activity = player ? player->staticObject(eng::NativeBridge::kActivityField) : nullptr)
        activity->call("verified");
}

bool AdsMgr::OpenStorePage() {
    if (!isLive() || !ao) return false;
    return ao->call("openStorePage") == kStorePageOpened;
}

void AdsMgr::Jump(int type) {
    if (!isDemoAPK) call("jump", {type});
}

// The first item of the matching type supplies the event id and ends the search, so a duplicate
// type further down is not sent. A type absent from `tdDataItems` sends nothing.
void AdsMgr::ReportTalkingDataEvent(TDDataType type, const std::string& desc) {
    for (auto& item : tdDataItems)
        if (item.type == type) {
            call("tdEvent", {item.evtId, desc});
            return;
        }
}

void AdsMgr::ReportTalkingDataEvent(TDDataType type) {
    ReportTalkingDataEvent(type, "1:1");
}

// Empties the whole store, not just advertising state, so saved progress kept there goes too.
void AdsMgr::Clear() {
    store().deleteAll();
}

// --- placements ---

void AdsMgr::requestInterstitial(int n, int param, Action onShow, Action onClose) {
    if (n == 2) log().info("2222222222222222");
    if (!isDemoAPK) {
        log().info("显示插屏" + std::to_string(n));
        if (!isEditor) {
            // Only the second interstitial files a show action. A null one is stored as well,
            // which replaces any action left from an earlier request with the same number.
            if (n == 2) onAdShowDic[param] = onShow;
            // The same action is filed for failure and for closing, so the game goes on whether or
            // not an advertisement appeared. Both are filed before the request is made, so that an
            // answer arriving during the call already finds them.
            onAdFailedDic[param] = onClose;
            onAdCloseDic[param] = onClose;
            RequestAds(AdsType::ShowWaterFallInterstitialAd, param);
            return;
        }
    }
    // Reached in demo and local mode: no message will come, so the close action runs now and the
    // caller's flow does not stall.
    if (onClose) onClose();
}

void AdsMgr::RequestNativeInterstitialAd(Action onCloseCallBack) {
    requestInterstitial(1, m_InterstitialAdParam, {}, std::move(onCloseCallBack));
}

void AdsMgr::RequestNativeInterstitialAd2(Action onShowCallBack, Action onCloseCallBack) {
    requestInterstitial(2, m_InterstitialAdParam2, std::move(onShowCallBack), std::move(onCloseCallBack));
}

void AdsMgr::RequestNativeInterstitialAd3(Action onCloseCallBack) {
    requestInterstitial(3, m_InterstitialAdParam3, {}, std::move(onCloseCallBack));
}

void AdsMgr::RequestWaterFallPatchAd(int param, Action onCloseCallBack) {
    log().info("显示贴片" + std::to_string(param));
    // Outside live mode the close action runs before this method returns, so callers must be ready
    // for it to happen inside their own call.
    if (isLive()) {
        onAdCloseDic[param] = std::move(onCloseCallBack);
        RequestAds(AdsType::ShowWaterFallPatch, param);
    } else if (onCloseCallBack) {
        onCloseCallBack();
        log().info("关闭贴片" + std::to_string(param));
    }
}

void AdsMgr::ClosePatchAd(int param) {
    log().info("关闭贴片" + std::to_string(param));
    RequestAds(AdsType::CloseWaterFallPatch, param);
}

// The flag reads as "hide": true closes the banner and false shows it, which is why ShowBanner
// passes false.
void AdsMgr::OnUpdateBannerPaused(bool pause, int param) {
    if (isDemoAPK) return;
    log().info(std::string(pause ? "True" : "False") + "刷新banner" + std::to_string(param));
    if (pause) {
        RequestAds(AdsType::CloseWaterFallBanner, param);
        log().info("关闭banner" + std::to_string(param));
    } else {
        RequestAds(AdsType::ShowWaterFallBanner, param);
    }
}

void AdsMgr::ShowBanner(int param) {
    OnUpdateBannerPaused(false, param);
}
void AdsMgr::CloseBanner(int param) {
    OnUpdateBannerPaused(true, param);
}

void AdsMgr::ShowFloatIcon() {
    if (isDemoAPK) return;
    log().info("打开悬浮icon");
    RequestAds(AdsType::ShowWaterFallFloatIconAd, m_FloatIconAdParam);
}

void AdsMgr::CloseFloatIcon() {
    if (isDemoAPK) return;
    log().info("关闭悬浮icon");
    RequestAds(AdsType::CloseWaterFallFloatIconAd, m_FloatIconAdParam);
}

void AdsMgr::RequreFloatIcon() {
    if (isDemoAPK) return;
    ShowFloatIcon();
    OnUpdateBannerPaused(false, m_BannerAdParam1);
}

// Demo mode grants the completion at once, without touching the guard or the cooldown.
void AdsMgr::RequestRewardVideoAd(Action onCompleteCallBack, Action onFailed) {
    if (isDemoAPK) {
        if (onCompleteCallBack) onCompleteCallBack();
        return;
    }
    // While the guard is closed the request is dropped and neither action runs. A caller that must
    // not lose its request checks `isRequestAble` first, as FreeCashReward does.
    if (!isRequestAble) return;
    isRequestAble = false;
    // One cooldown runs at a time. A request made after an early completion shares the ten seconds
    // already under way instead of starting another routine.
    if (!isRunning) {
        isRunning = true;
        startRoutine("CoolDwon", CoolDwon());
    }
    // The guard reopens only after the caller's action has run, so while it is still closed a
    // request made from inside that action is dropped.
    Action pending = [this, onComplete = std::move(onCompleteCallBack)] {
        if (onComplete) onComplete();
        isRequestAble = true;
    };
    log().info("QK+观看激励视频");
    if (isEditor) {
        pending();
        log().info("QK+激励视频关闭");
        return;
    }
    // Both actions sit under 101, the number expected back in the message. The next accepted
    // request overwrites them.
    onAdCompleteDic[m_RewardVideoAdParam] = std::move(pending);
    onAdFailedDic[m_RewardVideoAdParam] = std::move(onFailed);
    RequestAds(AdsType::ShowWaterFallReward, m_RewardVideoAdParam);
}

// Reopens the guard even when no completion arrives. After a failed video this is what allows the
// next request, since the failure path leaves the guard alone.
eng::Routine AdsMgr::CoolDwon() {
    co_await eng::WaitSeconds{10.f};
    isRequestAble = true;
    isRunning = false;
}

// Demo mode closes the application directly; otherwise the decision is handed to the native side
// through "onQuitGame".
void AdsMgr::Quit() {
    if (isDemoAPK) {
        device().quit();
        return;
    }
    if (isEditor) log().info(std::string("onQuitGame===>>>") + (isQuitByPlatform ? "True" : "False"));
    if (isQuitByPlatform) call("onQuitGame");
}

// --- callbacks ---

namespace {

// A param of "17" gives key 17. An unreadable payload or a param that is not a decimal int gives
// no key, and the callbacks then run nothing.
std::optional<int> placementOf(const std::optional<CallBackJson>& payload) {
    return payload ? parseDecimalInt(payload->param) : std::nullopt;
}

} // namespace

// Runs a copy: the action may replace its own entry while it runs.
void AdsMgr::runPending(std::map<int, Action>& table, int key) {
    // Looks up with find, because indexing would add an empty entry for each unknown number the
    // messages bring.
    auto it = table.find(key);
    if (it == table.end() || !it->second) return;
    Action action = it->second;
    action();
}

void AdsMgr::onAdReady(const std::string& json) {
    (void)CallBackJson::read(json);
}

void AdsMgr::onAdShow(const std::string& json) {
    log().info("QKsdk_onAdShow:" + json);
    if (auto key = placementOf(CallBackJson::read(json))) runPending(onAdShowDic, *key);
}

void AdsMgr::onAdClose(const std::string& json) {
    log().info("QKsdk_onAdClose:" + json);
    auto key = placementOf(CallBackJson::read(json));
    if (!key) return;
    auto it = onAdCloseDic.find(*key);
    if (it == onAdCloseDic.end() || !it->second) return;
    // Cleared before it runs, so that a close action which asks for the
    // next advertisement keeps the action it registers.
    Action action = std::exchange(it->second, Action{});
    action();
}

void AdsMgr::onAdFailed(const std::string& json) {
    log().info("QKsdk_onAdFailed:" + json);
    auto payload = CallBackJson::read(json);
    if (!payload) return;
    // Compares the text itself, so "101" brings the toast while a failed interstitial such as "16"
    // stays silent to the player. The toast is requested before the failure action runs.
    if (payload->param == std::to_string(m_RewardVideoAdParam)) ShowToast(kNoVideoText);
    if (auto key = placementOf(payload)) runPending(onAdFailedDic, *key);
}

void AdsMgr::onAdClick(const std::string& json) {
    log().info("QKsdk_onAdClick:" + json);
}

void AdsMgr::onAdComplete(const std::string& json) {
    log().info("QKsdk_onAdComplete:" + json);
    auto payload = CallBackJson::read(json);
    if (!payload) return;
    log().info("QK :" + payload->type);
    log().info("QK :" + payload->param);
    log().info("QK :" + payload->msg);
    auto key = placementOf(payload);
    if (!key) return;
    auto it = onAdCompleteDic.find(*key);
    if (it == onAdCompleteDic.end()) return;
    // The entry stays in the map, unlike a close action, so a repeated completion message runs it
    // again. Actions that pay must guard against that themselves, as the free-cash payment does by
    // checking its key.
    Action action = it->second;
    if (action) action();
}

void AdsMgr::payLog(const char* tag, const std::string& json) {
    // The raw text is logged before parsing, so a payload that cannot be read still leaves a
    // trace.
    log().info(std::string(tag) + json);
    auto payload = payCallBackInfo::read(json);
    if (!payload) return;
    log().info("QK :" + payload->param);
    log().info("QK :" + payload->msg);
}

void AdsMgr::paySuccess(const std::string& json) {
    payLog("QK_LOG_paySuccess : ", json);
}
void AdsMgr::payFailed(const std::string& json) {
    payLog("QK_LOG_payFailed : ", json);
}
void AdsMgr::payCancel(const std::string& json) {
    payLog("QK_LOG_payCancel : ", json);
}
