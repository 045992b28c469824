#pragma once
#include "monetisation/AdsType.h"
#include "monetisation/TDDataItem.h"
#include "platform/bridge/NativeObject.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace eng {
template <class T> class TypeBuilder;
}

// The bridge to the native advertising, analytics and dialog SDK. Lives on
// the object "SDKManager", which survives scene loads; screens reach it
// through `ins` (check it: it is empty until the first bridge wakes).
// The SDK answers with messages to "SDKManager" naming a callback
// operation, with a small JSON text.
//
// Modes: demo (`isDemoAPK`, inert), local (until start-up; requests that
// carry a game action run it at once) and live (requests go to the SDK,
// callbacks run the pending actions).
class AdsMgr : public eng::Behaviour {
public:
    using Action = std::function<void()>;

    // The single live bridge; reads empty once its object is gone.
    static eng::Ref<AdsMgr> ins;

    bool isDemoAPK = false;
    bool isRequestAble = true;
    bool isRunning = false;
    std::shared_ptr<eng::NativeObject> ao;
    bool isEditor = true;
    std::string channel;
    // Quit flow on the back key in every scene; off, as the main menu asks
    // to quit itself and every other screen's back key goes back one screen.
    bool isUpdateToQuit = false;
    bool isQuitByPlatform = true;

    std::map<int, Action> onAdCompleteDic;
    std::map<int, Action> onAdFailedDic;
    std::map<int, Action> onAdShowDic;
    std::map<int, Action> onAdCloseDic;

    int m_BannerAdParam1 = 1200;
    int m_BannerAdParam2 = 1300;
    int m_InterstitialAdParam = 16;
    int m_InterstitialAdParam2 = 17;
    int m_InterstitialAdParam3 = 18;
    int m_FullScreenAdParam = 1001;
    static constexpr int m_PatchAdParam1 = 10001;
    // Told to the player when the rewarded video cannot be had.
    static constexpr const char* kNoVideoText = "No video is available right now. Try again later.";
    // What the native side answers to "openStorePage" when it opened the page.
    static constexpr const char* kStorePageOpened = "opened";
    int m_PatchAdParam2 = 10002;
    int m_PatchAdParam3 = 10003;
    int m_PatchAdParam4 = 10004;
    int m_PatchAdParam5 = 10005;
    int m_PatchAdParam6 = 10006;
    int m_PatchAdParam7 = 10007;
    int m_PatchAdParam8 = 10008;
    int m_PatchAdParam9 = 10009;
    int m_PatchAdParam10 = 100010;
    int m_RewardVideoAdParam = 101;
    int m_FloatIconAdParam = 1400;

    std::vector<TDDataItem> tdDataItems;

    static void describe(eng::TypeBuilder<AdsMgr>& t);

    void awake() override;
    void start() override;
    void update() override;

    // --- requests to the SDK ---
    void RequestAds(AdsType type, int param);
    void InitializeAds(const std::string& Method, const std::string& adId, const std::string& openId, int param,
                       int limit);
    void InitializeAds(const std::string& Method, const std::vector<std::string>& adIds, const std::string& openId,
                       int param, int limit);
    std::string GetChannel();
    std::string getWaterFallSetting(int param1, int param2);
    void ShowToast(const std::string& str);
    void ShowPrivacyDialog(int type);
    void ShowPay(const std::string& productName, const std::string& productDesc, int amount, int param);
    void RealName();
    // The game's page in the store the native side belongs to (its channel
    // knows which); false where the platform has none, as on the desktop.
    bool OpenStorePage();
    void Jump(int type);
    void ReportTalkingDataEvent(TDDataType type, const std::string& desc);
    void ReportTalkingDataEvent(TDDataType type);
    void Clear();

    // --- placements ---
    void RequestNativeInterstitialAd(Action onCloseCallBack = {});
    void RequestNativeInterstitialAd2(Action onShowCallBack = {}, Action onCloseCallBack = {});
    void RequestNativeInterstitialAd3(Action onCloseCallBack = {});
    void RequestWaterFallPatchAd(int param, Action onCloseCallBack = {});
    void ClosePatchAd(int param);
    void OnUpdateBannerPaused(bool pause, int param);
    void ShowBanner(int param);
    void CloseBanner(int param);
    void ShowFloatIcon();
    void CloseFloatIcon();
    void RequreFloatIcon();
    // onFailed runs when the network has no video to show (the player is told so by a toast).
    void RequestRewardVideoAd(Action onCompleteCallBack = {}, Action onFailed = {});
    void Quit();

    // --- callbacks from the SDK (JSON text) ---
    void onAdReady(const std::string& json);
    void onAdShow(const std::string& json);
    void onAdClose(const std::string& json);
    void onAdFailed(const std::string& json);
    void onAdClick(const std::string& json);
    void onAdComplete(const std::string& json);
    void paySuccess(const std::string& json);
    void payFailed(const std::string& json);
    void payCancel(const std::string& json);

    // Tests start each case without a bridge.
    static void resetInstance() { ins.reset(); }

private:
    bool isLive() const { return !isDemoAPK && !isEditor; }
    void call(const std::string& method, const eng::NativeArgs& args = {});
    void runPending(std::map<int, Action>& table, int key);
    void requestInterstitial(int n, int param, Action onShow, Action onClose);
    void payLog(const char* tag, const std::string& json);
    eng::Routine initDelay();
    eng::Routine CoolDwon();
};
