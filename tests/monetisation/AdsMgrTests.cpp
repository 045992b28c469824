/*
 * Checks how AdsMgr turns the game's requests into calls on a recording activity, and how
 * callbacks sent back by name run the actions stored for a placement. The activity is installed
 * first, then a bridge scene is loaded, and the first frame starts the bridge and asks for the
 * channel. Before that frame, and in the demo scene, requests are completed locally and the
 * activity hears nothing. The bridge is reached through the static AdsMgr::ins, so a test or case
 * must clear it before it builds another one.
 */
#include "support/AdsTestSupport.h"

#include "platform/core/Runtime.h"
#include "platform/input/Input.h"

#include <gtest/gtest.h>

using namespace ads_test;
using testing_support::makeTestRuntime;
using testing_support::runFrames;

namespace {

class Bridge : public ::testing::Test {
protected:
    // The instance is static and would carry over from one test to the next, where the new bridge
    // would then be taken for a second copy. Clearing it on both sides also covers tests outside
    // this fixture.
    void SetUp() override { AdsMgr::resetInstance(); }
    void TearDown() override { AdsMgr::resetInstance(); }

    // Loads a bridge scene on the given channel and runs its first frame (start-up).
    AdsMgr& live(const std::string& channel = "xiaomi") {
        activity = installActivity(*rt, channel);
        // A plain expectation, since the ASSERT macros return without a value and cannot be used
        // in a function that returns one.
        EXPECT_TRUE(rt->loadNow("AdsBridge"));
        rt->frame(1.f / 60.f);
        return *AdsMgr::ins;
    }
    int bridges() const {
        int n = 0;
        // A destroyed object can stay in the list until the end of the frame, so it must be
        // skipped to count living bridges.
        for (auto& o : rt->objects())
            if (!o->destroyed() && o->getComponent<AdsMgr>()) ++n;
        return n;
    }

    std::unique_ptr<eng::Runtime> rt = makeTestRuntime();
    std::shared_ptr<RecordingActivity> activity;
};

TEST_F(Bridge, ASecondBridgeVanishesAndTheFirstCarriesOn) {
    AdsMgr& first = live();
    int closes = 0;
    first.RequestNativeInterstitialAd2({}, [&] { ++closes; });
    ASSERT_TRUE(rt->loadNow("AdsBridgeSecond"));
    // The copy is gone for lookups at once, and from the scene by the end of the frame.
    EXPECT_EQ(rt->find("SDKManager")->getComponent<AdsMgr>(), &first);
    rt->frame(1.f / 60.f);
    EXPECT_EQ(bridges(), 1);
    EXPECT_EQ(AdsMgr::ins.get(), &first);
    EXPECT_NE(rt->find("Marker"), nullptr);
    EXPECT_FALSE(first.isDemoAPK);
    EXPECT_EQ(activity->count("getChannel()"), 1); // the copy never started
    // The close action was stored before the second scene loaded. That it still runs shows that
    // both the first bridge and its pending actions outlive the change of scene.
    answer(*rt, "onAdClose", payload("17"));
    EXPECT_EQ(closes, 1);
}

TEST_F(Bridge, OnlyChannelXiaomiInitialisesThePlacementsAndShowsIconAndBannerThreeSecondsLater) {
    struct Case {
        std::string channel;
        bool initialises;
    };
    // The comparison is exact: "Xiaomi" with a capital letter counts as another channel, as does
    // an empty one.
    for (const Case& c : {Case{"xiaomi", true}, Case{"Xiaomi", false}, Case{"huawei", false}, Case{"", false}}) {
        SCOPED_TRACE(c.channel);
        // Without this the bridge of the previous case would count as the first, and the one
        // loaded next would vanish as its copy.
        AdsMgr::resetInstance();
        rt = makeTestRuntime();
        AdsMgr& ads = live(c.channel);
        EXPECT_EQ(ads.channel, c.channel);
        std::vector<std::string> inits = {
            R"(initWaterFallBannerAd("Banner1", "", 1200, -1))",
            R"(initWaterFallPatchAd("Patch1", "", 10001, -1))",
            R"(initWaterFallFloatIconAd("Float", "", 1400, -1))",
            R"(initWaterFallInterstitialAd("Insert1", "", 16, -1))",
            R"(initWaterFallInterstitialAd("Insert2", "", 17, -1))",
            R"(initWaterFallInterstitialAd("Insert3", "", 18, -1))",
        };
        std::vector<std::string> want = {"getChannel()"};
        if (c.initialises) want.insert(want.end(), inits.begin(), inits.end());
        // Compares the whole list, so the order of the calls counts and an additional call fails
        // as well.
        EXPECT_EQ(activity->calls, want);
        EXPECT_EQ(rt->log().contains("初始化广告"), c.initialises);

        // Brackets the delay: nothing may be sent by 2.9 s, and after another 0.2 s, at 3.1 s, the
        // icon and then the banner must have been requested.
        runSeconds(*rt, 2.9);
        EXPECT_TRUE(activity->requests().empty());
        runSeconds(*rt, 0.2);
        std::vector<std::string> shown;
        if (c.initialises) shown = {"showWaterFallFloatIconAd(1400)", "showWaterFallBannerAd(1200)"};
        EXPECT_EQ(activity->requests(), shown);

        // Requests of the game are sent on every channel.
        ads.RequestNativeInterstitialAd2();
        EXPECT_EQ(activity->requests().back(), "showWaterFallInterstitialAd(17)");
    }
}

TEST_F(Bridge, RequestsAreDispatchedByTypeAndLogNoError) {
    AdsMgr& ads = live("other");
    struct Case {
        AdsType type;
        int param;
        std::string line, call;
    };
    // An empty call means that the activity must hear nothing, as for Null and for the unnamed
    // value 99. The splash request drops its parameter: 5 goes in, but showSplashAd() has no
    // argument.
    const Case cases[] = {
        {AdsType::ShowWaterFallPatch, 10001, "OnAdRequest------Type: ShowWaterFallPatch Param: 10001",
         "showWaterFallPatchAd(10001)"},
        {AdsType::ShowSplashAd, 5, "OnAdRequest------Type: ShowSplashAd Param: 5", "showSplashAd()"},
        {AdsType::ShowReward, 101, "OnAdRequest------Type: ShowReward Param: 101", "showRewardVideo(101)"},
        {AdsType::Null, 3, "OnAdRequest------Type: Null Param: 3", ""},
        {AdsType(99), 3, "OnAdRequest------Type: 99 Param: 3", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Removes the start-up call and those of the case before, so the comparison below sees
        // this request alone.
        activity->calls.clear();
        rt->log().clearRecent();
        ads.RequestAds(c.type, c.param);
        for (const auto& line : rt->log().recent()) EXPECT_NE(line.level, eng::LogLevel::Error) << line.text;
        EXPECT_EQ(activity->calls, c.call.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.call});
    }
}

TEST_F(Bridge, CallbacksRunTheirPendingActions) {
    AdsMgr& ads = live();
    int shows = 0, closes = 0, completes = 0;
    ads.RequestNativeInterstitialAd2([&] { ++shows; }, [&] { ++closes; });
    ads.RequestRewardVideoAd([&] { ++completes; });

    answer(*rt, "onAdShow", payload("17"));
    answer(*rt, "onAdShow", payload("17"));
    EXPECT_EQ(shows, 2); // the entry stays
    answer(*rt, "onAdFailed", payload("17"));
    answer(*rt, "onAdFailed", payload("17"));
    EXPECT_EQ(closes, 2); // the failure action is the close action, and stays
    answer(*rt, "onAdClose", payload("17"));
    answer(*rt, "onAdClose", payload("17"));
    // Two failures have already brought the count to 2. The first close makes it 3 and removes the
    // entry, so the second finds nothing to run.
    EXPECT_EQ(closes, 3); // a close runs once
    answer(*rt, "onAdComplete", payload("101"));
    answer(*rt, "onAdComplete", payload("101"));
    // Unlike a close, a completion leaves its action in place, so the same callback sent twice
    // runs it twice.
    EXPECT_EQ(completes, 2);
    EXPECT_TRUE(rt->log().contains("QKsdk_onAdComplete:" + payload("101")));
}

TEST_F(Bridge, ARequestWithoutActionsReplacesThePendingOnes) {
    AdsMgr& ads = live();
    int runs = 0;
    ads.RequestNativeInterstitialAd2([&] { ++runs; }, [&] { ++runs; });
    // The new request has the same placement, and its empty actions overwrite the stored ones.
    // Otherwise a callback for this advertisement would run what was meant for the earlier one.
    ads.RequestNativeInterstitialAd2();
    for (const char* cb : {"onAdShow", "onAdFailed", "onAdClose"}) answer(*rt, cb, payload("17"));
    EXPECT_EQ(runs, 0);
}

TEST_F(Bridge, ACloseActionThatAsksForTheNextAdvertisementKeepsItsNewAction) {
    AdsMgr& ads = live();
    int second = 0;
    // The inner request stores its action under the same placement while the outer close action is
    // still running. The old entry must therefore be gone before its action runs; removed
    // afterwards, it would take the new one with it and the second close would leave the count at
    // 0.
    ads.RequestNativeInterstitialAd2({}, [&] { ads.RequestNativeInterstitialAd2({}, [&] { ++second; }); });
    answer(*rt, "onAdClose", payload("17"));
    answer(*rt, "onAdClose", payload("17"));
    EXPECT_EQ(second, 1);
}

TEST_F(Bridge, BadPayloadsRunNothingAndNeverCrash) {
    AdsMgr& ads = live();
    int runs = 0;
    auto count = [&] { ++runs; };
    ads.RequestNativeInterstitialAd2(count, count);
    ads.RequestWaterFallPatchAd(AdsMgr::m_PatchAdParam1, count);
    const char* callbacks[] = {"onAdReady",    "onAdShow",   "onAdClose", "onAdFailed", "onAdClick",
                               "onAdComplete", "paySuccess", "payFailed", "payCancel"};
    // The parameter must be a string holding one whole number that fits the range: a bare 17,
    // "17x", "1e1" and a number too large are all refused. The last payload has a zero byte
    // inside, so its length of 15 is given explicitly, and its literal is split to keep \0 and 7
    // from being read as one octal escape.
    const std::string payloads[] = {
        "",
        "not json",
        "[\"17\"]",
        "17",
        "{\"param\":17}",
        "{\"type\":\"ad\"}",
        "{\"param\":\"abc\"}",
        "{\"param\":\"17x\"}",
        "{\"param\":\"\"}",
        "{\"param\":\"99999999999\"}",
        "{\"param\":\"1e1\"}",
        "{\"param\":\"+-17\"}",
        "{\"param\":null}",
        "{\"param\":\"17\"",
        std::string("{\"param\":\"1\0"
                    "7\"}",
                    15),
    };
    // Sends 9 callbacks with 15 payloads each, 135 in all, while actions for two placements are
    // waiting. One payload wrongly read as 17 would show in the count.
    for (const char* cb : callbacks)
        for (const auto& p : payloads) answer(*rt, cb, p);
    EXPECT_EQ(runs, 0);
    // The toast follows the text of the placement, not whether a video was asked for.
    EXPECT_FALSE(rt->log().contains(std::string("ShowToast") + AdsMgr::kNoVideoText));
    answer(*rt, "onAdFailed", "{\"param\":\"101\"}");
    EXPECT_TRUE(rt->log().contains(std::string("ShowToast") + AdsMgr::kNoVideoText));
    EXPECT_EQ(activity->count("showToast(\"" + std::string(AdsMgr::kNoVideoText) + "\")"), 1);
    // Surrounding white space still reads as the number.
    answer(*rt, "onAdShow", "{\"param\":\" 17 \"}");
    EXPECT_EQ(runs, 1);
}

TEST_F(Bridge, AnUnknownCallbackIsLoggedAndIgnored) {
    live();
    answer(*rt, "onAdExplode", payload("17"));
    EXPECT_TRUE(rt->log().contains("object 'SDKManager' has no operation 'onAdExplode'"));
}

// Requests at the given seconds; completion of the video at `complete` (or never).
struct GuardCase {
    // Times are in seconds after the bridge has started, and each request has one entry in
    // accepted. A negative completion time means that the video never completes.
    const char* name;
    std::vector<double> requests;
    double complete;
    std::vector<bool> accepted;
};

TEST_F(Bridge, TheRewardedVideoGuard) {
    // In the third case the request at 0 s shuts the guard and the completion at 4 s opens it, so
    // 5 s is accepted and shuts it again. 9.9 s is refused, but 10.05 s passes because the
    // cool-down still counts from 0 s; counted from the second request it would last until 15 s.
    const GuardCase cases[] = {
        {"second request 3 s later is ignored; 10 s after the first is accepted",
         {0, 3, 10.05},
         -1,
         {true, false, true}},
        {"completion at 4 s opens it at once", {0, 3, 4.5}, 4, {true, false, true}},
        {"a request accepted at 5 s starts no cool-down of its own", {0, 5, 9.9, 10.05}, 4, {true, true, false, true}},
    };
    for (const GuardCase& c : cases) {
        SCOPED_TRACE(c.name);
        AdsMgr::resetInstance();
        rt = makeTestRuntime();
        AdsMgr& ads = live("other");
        double t0 = rt->time().time;
        int completions = 0;
        bool completed = false;
        std::vector<bool> accepted;
        for (double at : c.requests) {
            // Delivers the completion once, before the first request that comes later than it, so
            // the two reach the bridge in the order of their times.
            if (!completed && c.complete >= 0 && at > c.complete) {
                runSeconds(*rt, t0 + c.complete - rt->time().time);
                answer(*rt, "onAdComplete", payload("101"));
                completed = true;
            }
            runSeconds(*rt, t0 + at - rt->time().time);
            // A request has no result to look at, so it counts as accepted when the activity has
            // recorded another call.
            size_t before = activity->calls.size();
            ads.RequestRewardVideoAd([&] { ++completions; });
            accepted.push_back(activity->calls.size() > before);
        }
        EXPECT_EQ(accepted, c.accepted);
        // In the second case the refused request at 3 s passed an action too, yet the completion
        // at 4 s must add just one.
        EXPECT_EQ(completions, completed ? 1 : 0);
    }
}

TEST_F(Bridge, TheCoolDownEndsTenSecondsAfterTheFirstRequest) {
    AdsMgr& ads = live("other");
    ads.RequestRewardVideoAd({});
    EXPECT_TRUE(ads.isRunning);
    runSeconds(*rt, 4);
    answer(*rt, "onAdComplete", payload("101"));
    // The two flags are separate: a completion allows the next request at once but does not stop
    // the running cool-down.
    EXPECT_TRUE(ads.isRequestAble);
    EXPECT_TRUE(ads.isRunning);
    // 4 + 5.8 = 9.8 s, just before the end; the next 0.3 s lead to 10.1 s, just after it.
    runSeconds(*rt, 5.8);
    EXPECT_TRUE(ads.isRunning);
    runSeconds(*rt, 0.3);
    EXPECT_FALSE(ads.isRunning);
}

// Off by default: the main menu asks to quit, other screens go back.
TEST_F(Bridge, TheBackKeySendsOneQuitPerPressWhenAskedTo) {
    live();
    auto& input = rt->service<eng::Input>();
    input.feedKey(eng::keys::Escape, true);
    runFrames(*rt, 2);
    input.feedKey(eng::keys::Escape, false);
    runFrames(*rt, 2);
    EXPECT_EQ(activity->count("onQuitGame()"), 0);
    AdsMgr::ins->isUpdateToQuit = true;
    for (int press = 0; press < 3; ++press) {
        input.feedKey(eng::keys::Escape, true);
        runFrames(*rt, 5); // held
        input.feedKey(eng::keys::Escape, false);
        runFrames(*rt, 2);
    }
    EXPECT_EQ(activity->count("onQuitGame()"), 3);
    // On a started bridge the quit is handed to the activity, and the application itself is not
    // asked to end.
    EXPECT_FALSE(rt->quitRequested());
}

TEST_F(Bridge, DemoModeIsInert) {
    activity = installActivity(*rt);
    ASSERT_TRUE(rt->loadNow("AdsBridgeDemo"));
    rt->frame(1.f / 60.f);
    AdsMgr& ads = *AdsMgr::ins;
    int closes = 0, shows = 0, completes = 0;
    rt->log().clearRecent();
    ads.RequestNativeInterstitialAd2([&] { ++shows; }, [&] { ++closes; });
    ads.RequestNativeInterstitialAd3([&] { ++closes; });
    ads.RequestRewardVideoAd([&] { ++completes; });
    ads.RequestWaterFallPatchAd(AdsMgr::m_PatchAdParam1, {});
    ads.ShowBanner(1200);
    ads.ShowFloatIcon();
    ads.ShowToast("hello");
    ads.ShowPrivacyDialog(0);
    ads.Jump(1);
    ads.RequestAds(AdsType::ShowWaterFallBanner, 1200);
    // One close from each of the two interstitial requests. Their close actions still run in demo
    // mode because a game that waits for them would otherwise not carry on.
    EXPECT_EQ(closes, 2);
    EXPECT_EQ(shows, 0);
    EXPECT_EQ(completes, 1);
    EXPECT_TRUE(ads.isEditor);
    // Empty although an activity is installed and a frame has run: the demo bridge does not ask it
    // for the channel.
    EXPECT_EQ(ads.channel, "");
    EXPECT_TRUE(activity->calls.empty());
    EXPECT_TRUE(rt->log().contains("2222222222222222"));
    EXPECT_TRUE(rt->log().contains("显示贴片10001"));
    // This line belongs to local mode. Its absence shows that demo mode answers an interstitial on
    // a path of its own, although isEditor is set in both.
    EXPECT_FALSE(rt->log().contains("显示插屏2"));
    EXPECT_FALSE(rt->log().contains("OnAdRequest"));
    EXPECT_FALSE(rt->log().contains("ShowToast"));
    // The back key does nothing here.
    rt->service<eng::Input>().feedKey(eng::keys::Escape, true);
    runFrames(*rt, 2);
    EXPECT_FALSE(rt->quitRequested());
    // An explicit quit ends the application at once.
    ads.Quit();
    EXPECT_TRUE(rt->quitRequested());
}

TEST_F(Bridge, LocalModeCompletesRequestsWithoutTheSdk) {
    activity = installActivity(*rt);
    ASSERT_TRUE(rt->loadNow("AdsBridge")); // awake, not yet started: local mode
    AdsMgr& ads = *AdsMgr::ins;
    ASSERT_TRUE(ads.isEditor);
    float scale = 1.f;
    ads.RequestNativeInterstitialAd2([&] { scale = 0.f; }, [&] { scale = 2.f; });
    EXPECT_EQ(scale, 2.f); // the close action at once, never the show action
    int patches = 0, completes = 0;
    ads.RequestWaterFallPatchAd(AdsMgr::m_PatchAdParam1, [&] { ++patches; });
    ads.RequestRewardVideoAd([&] { ++completes; });
    EXPECT_EQ(patches, 1);
    EXPECT_EQ(completes, 1);
    // The video was completed on the spot, so the guard must be open again and the next request
    // possible.
    EXPECT_TRUE(ads.isRequestAble);
    for (const char* line : {"显示插屏2", "关闭贴片10001", "QK+观看激励视频", "QK+激励视频关闭"})
        EXPECT_TRUE(rt->log().contains(line)) << line;
    EXPECT_FALSE(rt->log().contains("OnAdRequest"));
    // Here a quit just leaves a line in the log and no call on the activity, unlike the started
    // bridge, which sends onQuitGame().
    ads.Quit();
    EXPECT_TRUE(rt->log().contains("onQuitGame===>>>True"));
    EXPECT_TRUE(activity->calls.empty());
}

} // namespace
