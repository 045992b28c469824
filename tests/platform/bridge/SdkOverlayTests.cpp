#include "platform/bridge/DesktopNative.h"
#include "platform/bridge/SdkOverlay.h"
#include "platform/core/Runtime.h"
#include "platform/input/Input.h"
#include "platform/render/ScreenDraw.h"
#include "support/TestRuntime.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

bool drawsText(const eng::ScreenDraw& draw, const std::string& text) {
    for (auto& c : draw.commands())
        if (c.kind == eng::ScreenDrawCommand::Text && c.texture == text) return true;
    return false;
}

TEST(SdkOverlay, ShowsTheCardWithItsCountdownThenTheCloseControl) {
    auto rt = testing_support::makeTestRuntime();
    auto& draw = rt->service<eng::ScreenDraw>();
    eng::SdkSettings s;
    s.closeDelay = 2.f;
    auto& native = eng::DesktopNative::install(*rt, s);
    ASSERT_TRUE(rt->loadFromText("empty.json", R"({"objects":[]})"));
    native.sdk().call("showWaterFallInterstitialAd", {17});
    native.sdk().call("showToast", {std::string("暂无广告资源")});
    testing_support::runFrames(*rt, 30);
    EXPECT_TRUE(drawsText(draw, "Advertisement"));
    EXPECT_TRUE(drawsText(draw, "2"));
    EXPECT_TRUE(drawsText(draw, "暂无广告资源"));
    EXPECT_FALSE(drawsText(draw, "X"));
    testing_support::runFrames(*rt, 120);
    EXPECT_TRUE(drawsText(draw, "X"));
    // Everything lies over what the game draws.
    for (auto& c : draw.commands()) EXPECT_LE(c.depth, eng::SdkOverlay::kDepth);
}

// While a full-screen card is up, and in the frame a press closes it, the
// game under it sees no touch and no pointer edge.
TEST(SdkOverlay, PressesOnAFullScreenCardDoNotReachTheGame) {
    auto rt = testing_support::makeTestRuntime();
    auto& input = rt->service<eng::Input>();
    input.setProfile(eng::InputProfile::Touch);
    rt->service<eng::ScreenDraw>();
    eng::SdkSettings s;
    s.closeDelay = 0.f;
    s.showDelay = 0.f;
    s.fillRate = 1.f;
    auto& native = eng::DesktopNative::install(*rt, s);
    ASSERT_TRUE(rt->loadFromText("empty.json", R"({"objects":[]})"));
    native.sdk().call("showWaterFallInterstitialAd", {17});
    testing_support::runFrames(*rt, 2);
    ASSERT_TRUE(native.sdk().modal());
    auto close = eng::DesktopSdk::closeRect(eng::DesktopSdk::CardKind::Interstitial, {1280, 720});
    glm::vec2 at{close.x + close.w / 2, close.y + close.h / 2};
    input.feedPointerDown(-1, at);
    rt->frame(1.f / 60.f);
    EXPECT_EQ(input.touchCount(), 0);
    EXPECT_FALSE(input.mouseButtonDown(0));
    EXPECT_FALSE(native.sdk().modal()); // the press closed it
    input.feedPointerUp(-1, at);
    input.feedPointerDown(7, {100, 100});
    rt->frame(1.f / 60.f);
    EXPECT_EQ(input.touchCount(), 2); // the card is gone: fingers reach the game again
}

} // namespace

// A countdown longer than any whole number of seconds shows as the longest one.
TEST(SdkOverlay, AnEndlessCountdownShowsTheLongestNumber) {
    auto rt = testing_support::makeTestRuntime();
    auto& draw = rt->service<eng::ScreenDraw>();
    eng::SdkSettings s;
    s.rewardSeconds = 1e30f;
    auto& native = eng::DesktopNative::install(*rt, s);
    ASSERT_TRUE(rt->loadFromText("empty.json", R"({"objects":[]})"));
    native.sdk().call("showWaterFallRewardAd", {101});
    testing_support::runFrames(*rt, 30);
    EXPECT_TRUE(drawsText(draw, std::to_string(std::numeric_limits<int>::max())));
}
