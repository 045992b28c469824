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

// The desktop SDK over an empty scene, with a card asked for.
struct CardOnScreen {
    std::unique_ptr<eng::Runtime> rt;
    eng::DesktopNative* native = nullptr;
    eng::Input* input = nullptr;
    eng::ScreenDraw* draw = nullptr;
    glm::vec2 close{0.f}; // the middle of a full-screen card's close button

    CardOnScreen(const char* method, int placement, eng::SdkSettings s,
                 eng::InputProfile profile = eng::InputProfile::DesktopHost) {
        rt = testing_support::makeTestRuntime();
        input = &rt->service<eng::Input>();
        input->setProfile(profile);
        draw = &rt->service<eng::ScreenDraw>();
        native = &eng::DesktopNative::install(*rt, s);
        EXPECT_TRUE(rt->loadFromText("empty.json", R"({"objects":[]})"));
        native->sdk().call(method, {placement});
        auto r = eng::DesktopSdk::closeRect(eng::DesktopSdk::CardKind::Interstitial, {1280, 720});
        close = {r.x + r.w / 2, r.y + r.h / 2};
    }
};

// An interstitial up at once, its close button showing after closeDelay.
CardOnScreen interstitial(eng::InputProfile profile, float closeDelay) {
    eng::SdkSettings s;
    s.closeDelay = closeDelay;
    s.showDelay = 0.f;
    s.fillRate = 1.f;
    CardOnScreen c("showWaterFallInterstitialAd", 17, s, profile);
    testing_support::runFrames(*c.rt, 2);
    EXPECT_TRUE(c.native->sdk().modal());
    return c;
}

TEST(SdkOverlay, ShowsTheCardWithItsCountdownThenTheCloseControl) {
    eng::SdkSettings s;
    s.fillRate = 1.0;
    s.closeDelay = 2.f;
    CardOnScreen card("showWaterFallInterstitialAd", 17, s);
    card.native->sdk().call("showToast", {std::string("暂无广告资源")});
    testing_support::runFrames(*card.rt, 30);
    const eng::ScreenDraw& draw = *card.draw;
    EXPECT_TRUE(drawsText(draw, "Advertisement"));
    EXPECT_TRUE(drawsText(draw, "2"));
    EXPECT_TRUE(drawsText(draw, "暂无广告资源"));
    EXPECT_FALSE(drawsText(draw, "X"));
    testing_support::runFrames(*card.rt, 120);
    EXPECT_TRUE(drawsText(draw, "X"));
    // Everything lies over what the game draws.
    for (auto& c : draw.commands()) EXPECT_LE(c.depth, eng::SdkOverlay::kDepth);
}

// Whether anything of a pointer reached the game in this frame.
bool gameSeesPointer(const eng::Input& in) {
    return in.touchCount() > 0 || in.mouseButton(0) || in.mouseButtonDown(0) || in.mouseButtonUp(0);
}

// The press that closes a card is the SDK's up to its release: the game
// beneath sees no touch, no pointer edge and no held pointer of it, so a
// button acting on release cannot fire once the card is gone.
TEST(SdkOverlay, APressThatClosesACardNeverReachesTheGame) {
    struct Case {
        const char* name;
        eng::InputProfile profile;
        int pointer; // -1 the mouse
        int heldFrames;
    };
    const Case cases[] = {
        {"mouse, desktop", eng::InputProfile::DesktopHost, -1, 5},
        {"mouse as finger", eng::InputProfile::Touch, -1, 5},
        {"finger", eng::InputProfile::Touch, 3, 5},
        {"click within a frame", eng::InputProfile::DesktopHost, -1, 0},
        {"tap within a frame", eng::InputProfile::Touch, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CardOnScreen card = interstitial(c.profile, 0.f);
        eng::Input& in = *card.input;
        in.feedPointerDown(c.pointer, card.close);
        if (c.heldFrames == 0) in.feedPointerUp(c.pointer, card.close);
        card.rt->frame(1.f / 60.f);
        EXPECT_FALSE(card.native->sdk().modal()); // the press closed it
        EXPECT_FALSE(gameSeesPointer(in));
        for (int i = 0; i < c.heldFrames; ++i) {
            card.rt->frame(1.f / 60.f);
            EXPECT_FALSE(gameSeesPointer(in));
        }
        if (c.heldFrames > 0) in.feedPointerUp(c.pointer, card.close);
        card.rt->frame(1.f / 60.f);
        EXPECT_FALSE(gameSeesPointer(in));
        // The next press is the game's again.
        in.feedPointerDown(c.pointer, card.close);
        card.rt->frame(1.f / 60.f);
        EXPECT_TRUE(in.mouseButtonDown(0));
    }
}

TEST(SdkOverlay, WhileACardIsUpOtherFingersDoNotReachTheGameEither) {
    CardOnScreen card = interstitial(eng::InputProfile::Touch, 2.f);
    eng::Input& in = *card.input;
    in.feedPointerDown(7, {100, 100}); // on the dimmed game, not on the card
    card.rt->frame(1.f / 60.f);
    EXPECT_EQ(in.touchCount(), 0);
    testing_support::runFrames(*card.rt, 150); // the close button shows
    in.feedPointerDown(8, card.close);
    card.rt->frame(1.f / 60.f);
    ASSERT_FALSE(card.native->sdk().modal());
    in.feedPointerUp(7, {100, 100});
    in.feedPointerDown(9, {300, 300});
    card.rt->frame(1.f / 60.f);
    // Finger 7 went down while the card was up; only finger 9 is the game's.
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.touch(0).fingerId, 9);
}

// Escape closes a full-screen card once its close button shows, and the
// game never sees that Escape, however long it is held.
TEST(SdkOverlay, EscapeClosesACardOnceItMayBeClosedAndStaysTheSdks) {
    CardOnScreen card = interstitial(eng::InputProfile::DesktopHost, 1.f);
    eng::Input& in = *card.input;
    auto tap = [&] {
        in.feedKey(eng::keys::Escape, true);
        card.rt->frame(1.f / 60.f);
        EXPECT_FALSE(in.key(eng::keys::Escape));
        EXPECT_FALSE(in.keyDown(eng::keys::Escape));
        testing_support::runFrames(*card.rt, 20);
        EXPECT_FALSE(in.key(eng::keys::Escape));
        in.feedKey(eng::keys::Escape, false);
        card.rt->frame(1.f / 60.f);
        EXPECT_FALSE(in.keyUp(eng::keys::Escape));
    };
    tap(); // too early: a countdown shows, the card stays
    EXPECT_TRUE(card.native->sdk().modal());
    testing_support::runFrames(*card.rt, 60);
    tap();
    EXPECT_FALSE(card.native->sdk().modal());
    EXPECT_TRUE(card.native->sdk().dialogs().empty());
    in.feedKey(eng::keys::Escape, true); // with no card up the back key is the game's
    card.rt->frame(1.f / 60.f);
    EXPECT_TRUE(in.keyDown(eng::keys::Escape));
}

// A countdown longer than any whole number of seconds shows as the longest one.
TEST(SdkOverlay, AnEndlessCountdownShowsTheLongestNumber) {
    eng::SdkSettings s;
    s.fillRate = 1.0;
    s.rewardSeconds = 1e30f;
    CardOnScreen card("showWaterFallRewardAd", 101, s);
    testing_support::runFrames(*card.rt, 30);
    EXPECT_TRUE(drawsText(*card.draw, std::to_string(std::numeric_limits<int>::max())));
}

} // namespace
