#include "platform/bridge/DesktopNative.h"
#include "platform/bridge/SdkOverlay.h"
#include "platform/core/Runtime.h"
#include "platform/render/ScreenDraw.h"
#include "support/TestRuntime.h"

#include <gtest/gtest.h>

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
    for (auto& c : draw.commands())
        EXPECT_LE(c.depth, eng::SdkOverlay::kDepth);
}

} // namespace
