#include "support/AdsTestSupport.h"

#include "platform/bridge/DesktopNative.h"
#include "platform/core/TypeBuilder.h"
#include "platform/device/Device.h"
#include "platform/input/Input.h"
#include "platform/render/ScreenDraw.h"

#include <gtest/gtest.h>

using namespace ads_test;
using testing_support::makeTestRuntime;
using testing_support::runFrames;

// Resumes a level as the HUD does: the interstitial stops game time while it is shown.
class AdsResumeProbe : public eng::Behaviour {
public:
    static void describe(eng::TypeBuilder<AdsResumeProbe>& t) { t.op("resume", &AdsResumeProbe::resume); }
    void resume() {
        eng::Time& time = runtime().time();
        AdsMgr::ins->RequestNativeInterstitialAd2([&time] { time.timeScale = 0.f; }, [&time] { time.timeScale = 1.f; });
    }
};
ENG_REGISTER_COMPONENT(AdsResumeProbe, "AdsResumeProbe");

namespace {

class Resume : public ::testing::Test {
protected:
    void SetUp() override { AdsMgr::resetInstance(); }
    void TearDown() override { AdsMgr::resetInstance(); }
    void resume() { rt->find("Hud")->sendMessage("resume"); }
    std::unique_ptr<eng::Runtime> rt = makeTestRuntime();
};

TEST_F(Resume, GameTimeStopsWhileTheInterstitialIsShownAndComesBack) {
    struct Case {
        const char* name;
        std::vector<std::string> callbacks;
        std::vector<float> scales; // after each callback
    };
    const Case cases[] = {
        {"shown then closed", {"onAdShow", "onAdClose"}, {0.f, 1.f}},
        {"shown then failed", {"onAdShow", "onAdFailed"}, {0.f, 1.f}},
        {"failed without showing", {"onAdFailed"}, {1.f}},
        {"a late close after a failure", {"onAdFailed", "onAdShow", "onAdClose"}, {1.f, 0.f, 1.f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdsMgr::resetInstance();
        rt = makeTestRuntime();
        installActivity(*rt, "other");
        ASSERT_TRUE(rt->loadNow("AdsResume"));
        rt->frame(1.f / 60.f);
        resume();
        EXPECT_EQ(rt->time().timeScale, 1.f);
        for (size_t i = 0; i < c.callbacks.size(); ++i) {
            answer(*rt, c.callbacks[i], payload("17"));
            EXPECT_EQ(rt->time().timeScale, c.scales[i]) << c.callbacks[i];
        }
    }
}

TEST_F(Resume, InLocalModeTheCloseActionRunsAtOnce) {
    installActivity(*rt);
    ASSERT_TRUE(rt->loadNow("AdsResume")); // not yet started
    rt->time().timeScale = 0.5f;
    resume();
    EXPECT_EQ(rt->time().timeScale, 1.f);
}

// With the desktop SDK: the card appears, stops the game, and a press on its
// close control after the moment ends it.
TEST_F(Resume, TheDesktopCardStopsTheGameUntilThePlayerClosesIt) {
    eng::SdkSettings settings;
    settings.fillRate = 1.0; // the stand-in's cards, as when testing the flows
    settings.channel = "other";
    auto& native = eng::DesktopNative::install(*rt, settings);
    rt->service<eng::ScreenDraw>(); // a screen: someone to close the card
    auto& input = rt->service<eng::Input>();
    ASSERT_TRUE(rt->loadNow("AdsResume"));
    rt->frame(1.f / 60.f);
    resume();
    runFrames(*rt, 30); // past the show delay
    ASSERT_EQ(rt->time().timeScale, 0.f);
    double frozen = rt->time().time;
    glm::vec2 screen = rt->service<eng::Device>().screenSize();
    auto close = eng::DesktopSdk::closeRect(eng::DesktopSdk::CardKind::Interstitial, screen);
    glm::vec2 at{close.x + close.w / 2, close.y + close.h / 2};
    auto tap = [&] {
        input.feedPointerDown(-1, at);
        rt->frame(1.f / 60.f);
        input.feedPointerUp(-1, at);
        rt->frame(1.f / 60.f);
    };
    tap(); // too early: the close control is not there yet
    runFrames(*rt, 3);
    EXPECT_EQ(rt->time().timeScale, 0.f);
    ASSERT_EQ(native.sdk().cards().size(), 1u);
    runFrames(*rt, 150); // the moment passes in real time while game time stands still
    EXPECT_EQ(rt->time().time, frozen);
    tap();
    runFrames(*rt, 2);
    EXPECT_TRUE(native.sdk().cards().empty());
    EXPECT_EQ(rt->time().timeScale, 1.f);
    EXPECT_GT(rt->time().time, frozen);
}

// A run without a screen (headless) has nobody to close the card: it goes
// by itself once it may, so a resumed level never stays stopped.
TEST_F(Resume, WithoutAScreenTheCardClosesItself) {
    eng::SdkSettings settings;
    settings.fillRate = 1.0; // the stand-in's cards, as when testing the flows
    settings.channel = "other";
    eng::DesktopNative::install(*rt, settings);
    ASSERT_TRUE(rt->loadNow("AdsResume"));
    rt->frame(1.f / 60.f);
    resume();
    runFrames(*rt, 30);
    EXPECT_EQ(rt->time().timeScale, 0.f);
    runFrames(*rt, 150);
    EXPECT_EQ(rt->time().timeScale, 1.f);
}

} // namespace
