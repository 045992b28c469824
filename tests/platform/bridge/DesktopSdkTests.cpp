#include "platform/bridge/DesktopSdk.h"
#include "platform/core/Log.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/stat.h>

namespace {

using eng::DesktopSdk;
using Kind = DesktopSdk::CardKind;

// One answer to the game, with the placement number as text.
struct Sent {
    std::string callback;
    std::string param;
};

class Sdk : public ::testing::Test {
protected:
    Sdk() { log.setEcho(false); }
    // The stand-in with its cards shown, as when testing the advertising flows.
    static eng::SdkSettings filled() {
        eng::SdkSettings s;
        s.fillRate = 1.0;
        return s;
    }
    // Replaces the SDK but leaves `sent` and `quits` alone, so a test that makes several must
    // clear `sent` between them. References into the old SDK's cards or dialogs end here.
    DesktopSdk& make(eng::SdkSettings s = filled()) {
        sdk = std::make_unique<DesktopSdk>(
            s, log,
            [this](const std::string& cb, const std::string& json) {
                // at() throws if "param" is missing and get throws if it is not a string, so the
                // message format is checked with each callback.
                sent.push_back({cb, nlohmann::json::parse(json).at("param").get<std::string>()});
            },
            [this] { ++quits; });
        return *sdk;
    }
    // Advances in steps of 1/60 s.
    void run(float seconds) {
        // Adding 0.5 rounds to the nearest step, so that a product a hair under a whole number
        // does not lose one: 0.6 s is 36 steps.
        for (int i = 0; i < int(seconds * 60.f + 0.5f); ++i) sdk->advance(1.f / 60.f);
    }
    std::vector<std::string> callbacks() const {
        std::vector<std::string> out;
        for (auto& s : sent) out.push_back(s.callback + " " + s.param);
        return out;
    }
    void pressCenter(DesktopSdk::Rect r) { sdk->press({r.x + r.w / 2, r.y + r.h / 2}, screen); }

    eng::Log log;
    std::unique_ptr<DesktopSdk> sdk;
    std::vector<Sent> sent;
    int quits = 0;
    glm::vec2 screen{1280, 720};
};

TEST_F(Sdk, EachPlacementAnswersAsAPlayerWouldSeeIt) {
    struct Case {
        const char* show;
        const char* close; // the game's close call, or empty
        std::vector<std::string> want;
    };
    const Case cases[] = {
        {"showWaterFallBannerAd", "closeWaterFallBannerAd", {"onAdShow 7", "onAdClose 7"}},
        {"showWaterFallPatchAd", "closeWaterFallPatchAd", {"onAdShow 7", "onAdClose 7"}},
        {"showWaterFallFloatIconAd", "closeWaterFallFloatIconAd", {"onAdShow 7", "onAdClose 7"}},
        {"showWaterFallInterstitialAd", "", {"onAdShow 7"}},
        {"showWaterFallRewardAd", "", {"onAdShow 7", "onAdComplete 7"}},
    };
    // Six seconds are enough for each kind to show and for the rewarded video to finish. The
    // interstitial and the video report no close, because nobody has pressed their close button;
    // the other three close when the game asks.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.show);
        sent.clear();
        make();
        sdk->call(c.show, {7});
        EXPECT_TRUE(sent.empty()); // answers come later, never inside the call
        run(6.f);
        if (*c.close) sdk->call(c.close, {7});
        EXPECT_EQ(callbacks(), c.want);
    }
}

TEST_F(Sdk, AnInterstitialClosesOnlyAfterTheMoment) {
    eng::SdkSettings s = filled();
    s.showDelay = 0.2f;
    s.closeDelay = 2.f;
    make(s);
    // The card appears after 0.2 s, so at 1 s it has been up for 0.8 s and the press is ignored.
    // At 2.5 s it has been up for 2.3 s, past the 2 s delay, and the same press closes it.
    sdk->call("showWaterFallInterstitialAd", {17});
    run(1.f);
    pressCenter(DesktopSdk::closeRect(Kind::Interstitial, screen));
    EXPECT_EQ(sdk->cards().size(), 1u);
    run(1.5f);
    pressCenter(DesktopSdk::closeRect(Kind::Interstitial, screen));
    EXPECT_TRUE(sdk->cards().empty());
    EXPECT_EQ(callbacks(), (std::vector<std::string>{"onAdShow 17", "onAdClose 17"}));
}

TEST_F(Sdk, ARewardedVideoCountsDownThenMayBeClosed) {
    eng::SdkSettings s = filled();
    s.rewardSeconds = 3.f;
    make(s);
    sdk->call("showWaterFallRewardAd", {101});
    run(1.f);
    ASSERT_EQ(sdk->cards().size(), 1u);
    // 2.3 s are left because the card came up about 0.3 s after the request and has run for 0.7 s
    // of its 3 s; the margin allows for whole steps.
    EXPECT_NEAR(sdk->rewardLeft(sdk->cards()[0]), 2.3f, 0.05f);
    pressCenter(DesktopSdk::closeRect(Kind::Reward, screen));
    EXPECT_EQ(sdk->cards().size(), 1u); // no skipping
    // At 3.5 s the video has run for about 3.2 s, so it has completed and the press now closes it.
    // The completion is reported before the close.
    run(2.5f);
    pressCenter(DesktopSdk::closeRect(Kind::Reward, screen));
    EXPECT_EQ(callbacks(), (std::vector<std::string>{"onAdShow 101", "onAdComplete 101", "onAdClose 101"}));
}

TEST_F(Sdk, WithoutFillEveryRequestFails) {
    eng::SdkSettings s;
    s.fillRate = 0.0;
    make(s);
    sdk->call("showWaterFallInterstitialAd", {17});
    sdk->call("showWaterFallRewardAd", {101});
    run(1.f);
    EXPECT_EQ(callbacks(), (std::vector<std::string>{"onAdFailed 17", "onAdFailed 101"}));
    EXPECT_TRUE(sdk->cards().empty());
}

// Each of the 40 requests has its own placement number, so none fails for being on screen already,
// and 0.6 s lets each be answered before the next. Results must repeat for one seed and differ for
// another. At a fill rate of 0.5 about 20 should fail; the bounds only catch a rate that is badly
// off.
TEST_F(Sdk, FillDecisionsFollowTheSeed) {
    auto outcomes = [&](uint64_t seed) {
        eng::SdkSettings s;
        s.fillRate = 0.5;
        s.seed = seed;
        sent.clear();
        make(s);
        for (int i = 0; i < 40; ++i) {
            sdk->call("showWaterFallInterstitialAd", {i});
            run(0.6f);
        }
        return callbacks();
    };
    auto a = outcomes(7);
    EXPECT_EQ(a, outcomes(7));
    EXPECT_NE(a, outcomes(8));
    int failed = 0;
    for (auto& c : a) failed += c.rfind("onAdFailed", 0) == 0;
    EXPECT_GT(failed, 5);
    EXPECT_LT(failed, 35);
}

// The refusal of the second video arrives before the first one shows, as it does not wait for a
// card. A repeated banner request gets no answer of its own, neither a second show nor a failure.
TEST_F(Sdk, ASecondVideoOfTheSamePlacementFailsAndAStripShowsOnce) {
    make();
    sdk->call("showWaterFallRewardAd", {101});
    sdk->call("showWaterFallRewardAd", {101});
    sdk->call("showWaterFallBannerAd", {1200});
    sdk->call("showWaterFallBannerAd", {1200});
    run(0.5f);
    EXPECT_EQ(callbacks(), (std::vector<std::string>{"onAdFailed 101", "onAdShow 101", "onAdShow 1200"}));
}

TEST_F(Sdk, AutoCloseEndsCloseableCardsForUnattendedRuns) {
    eng::SdkSettings s = filled();
    s.autoClose = 1.f;
    make(s);
    sdk->call("showWaterFallInterstitialAd", {16});
    sdk->call("showWaterFallPatchAd", {10001});
    run(4.f);
    EXPECT_EQ(callbacks(), (std::vector<std::string>{"onAdShow 16", "onAdShow 10001", "onAdClose 16"}));
    EXPECT_EQ(sdk->cards().size(), 1u); // the patch stays until the game closes it
}

TEST_F(Sdk, TheQuitConfirmationEndsTheProgramOnlyOnYes) {
    make();
    sdk->call("onQuitGame");
    sdk->call("onQuitGame"); // a second press dismisses it, as on a phone
    EXPECT_TRUE(sdk->dialogs().empty());
    sdk->call("onQuitGame");
    ASSERT_EQ(sdk->dialogs().size(), 1u);
    // This reference points into the SDK's list and is dead once the press removes the dialog,
    // which is why the last press reads dialogs()[0] again.
    const auto& d = sdk->dialogs()[0];
    pressCenter(DesktopSdk::dialogButtonRect(d, 1, screen)); // no
    EXPECT_TRUE(sdk->dialogs().empty());
    EXPECT_EQ(quits, 0);
    sdk->call("onQuitGame");
    pressCenter({0, 0, 1, 1}); // elsewhere: the dialog stays
    ASSERT_EQ(sdk->dialogs().size(), 1u);
    pressCenter(DesktopSdk::dialogButtonRect(sdk->dialogs()[0], 0, screen)); // yes
    EXPECT_EQ(quits, 1);
}

TEST_F(Sdk, ToastsPrivacyDialogAndLoggedCalls) {
    make();
    EXPECT_EQ(sdk->call("getChannel"), "xiaomi");
    sdk->call("showToast", {std::string("暂无广告资源")});
    sdk->call("showPrivacyDialog", {1});
    for (const char* m : {"pay", "verified", "jump", "tdEvent"}) sdk->call(m, {});
    ASSERT_EQ(sdk->toasts().size(), 1u);
    EXPECT_EQ(sdk->toasts()[0].text, "暂无广告资源");
    ASSERT_EQ(sdk->dialogs().size(), 1u);
    EXPECT_EQ(sdk->dialogs()[0].type, 1);
    run(2.5f);
    EXPECT_TRUE(sdk->toasts().empty());
    EXPECT_TRUE(log.contains("sdk: verified()"));
    EXPECT_TRUE(log.contains("sdk: showToast(\"暂无广告资源\")"));
    sdk->call("noSuchMethod", {});
    EXPECT_TRUE(log.contains("sdk: no method 'noSuchMethod'"));
}

TEST(SdkSettings, JsonAndEnvironment) {
    eng::SdkSettings s;
    std::string why;
    EXPECT_TRUE(s.apply(R"({"channel":"huawei","fillRate":0.25,"closeDelay":1})", &why)) << why;
    EXPECT_EQ(s.channel, "huawei");
    EXPECT_DOUBLE_EQ(s.fillRate, 0.25);
    EXPECT_FLOAT_EQ(s.closeDelay, 1.f);
    // A false result does not mean that nothing was applied; each entry is judged by itself. A
    // value of the wrong type is skipped and an unknown name is reported, while a number out of
    // range is pulled to the nearest limit: 3 becomes 1.0.
    EXPECT_FALSE(s.apply(R"({"fillRate":"lots","colour":1})", &why));
    EXPECT_DOUBLE_EQ(s.fillRate, 0.25); // a bad value leaves the setting as it was
    EXPECT_NE(why.find("colour"), std::string::npos);
    EXPECT_FALSE(s.apply("[1]"));
    EXPECT_FALSE(s.apply(R"({"fillRate":3})"));
    EXPECT_DOUBLE_EQ(s.fillRate, 1.0);

    // The variable is the prefix plus the setting's name in capitals, and a missing file still
    // leaves these in force. They are removed before the checks so that no later test sees them.
    setenv("TRUNDLO_SDK_CHANNEL", "oppo", 1);
    setenv("TRUNDLO_SDK_REWARDSECONDS", "1.5", 1);
    auto loaded = eng::SdkSettings::load("/nonexistent/sdk.json");
    unsetenv("TRUNDLO_SDK_CHANNEL");
    unsetenv("TRUNDLO_SDK_REWARDSECONDS");
    EXPECT_EQ(loaded.channel, "oppo");
    EXPECT_FLOAT_EQ(loaded.rewardSeconds, 1.5f);
}

} // namespace

// An environment value the game cannot use is one problem line; the setting
// keeps its default and the game still starts.
TEST(SdkSettings, UnusableEnvironmentValuesAreReportedAndSkipped) {
    const struct {
        const char* variable;
        const char* value;
    } cases[] = {
        {"TRUNDLO_SDK_CHANNEL", "\xff"},        // not UTF-8
        {"TRUNDLO_SDK_CHANNEL", "ok\xc3\x28"},  // a broken sequence after good text
        {"TRUNDLO_SDK_SEED", "1e30"},           // beyond any 64-bit seed
        {"TRUNDLO_SDK_SEED", "-1"},             // seeds are not negative
        {"TRUNDLO_SDK_SEED", "2.5"},            // nor fractions
        {"TRUNDLO_SDK_REWARDSECONDS", "1e300"}, // beyond a float
        {"TRUNDLO_SDK_FILLRATE", "\"\xff\""},   // a JSON text that is not UTF-8
    };
    const eng::SdkSettings defaults;
    // Each case must name its variable in the problems and leave the settings at their defaults.
    // `loaded` is declared outside EXPECT_NO_THROW because the statement inside the macro has its
    // own scope.
    for (const auto& c : cases) {
        setenv(c.variable, c.value, 1);
        std::string problems;
        eng::SdkSettings loaded;
        EXPECT_NO_THROW(loaded = eng::SdkSettings::load("/nonexistent/sdk.json", &problems)) << c.variable;
        unsetenv(c.variable);
        EXPECT_NE(problems.find(c.variable), std::string::npos) << c.variable << "=" << c.value << ": " << problems;
        EXPECT_EQ(loaded.channel, defaults.channel) << c.variable;
        EXPECT_EQ(loaded.seed, defaults.seed) << c.variable;
        EXPECT_EQ(loaded.rewardSeconds, defaults.rewardSeconds) << c.variable;
        EXPECT_EQ(loaded.fillRate, defaults.fillRate) << c.variable;
    }
}

// A settings file that is a named pipe is reported, never read (which would wait for a writer).
TEST(SdkSettings, ASettingsFileThatIsNotARegularFileIsReported) {
    testing_support::TempDir dir;
    const std::string path = dir.file("sdk.json");
    // Opening a pipe without a writer would block, so if the check for a regular file were lost,
    // this test would hang and not fail.
    ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
    std::string problems;
    auto loaded = eng::SdkSettings::load(path, &problems);
    EXPECT_NE(problems.find("not a regular file"), std::string::npos) << problems;
    EXPECT_EQ(loaded.channel, eng::SdkSettings{}.channel);
}
