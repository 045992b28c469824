#include "support/AdsTestSupport.h"
#include "support/MenuDriver.h"

#include "ui/BtnScript.h"

#include "monetisation/DateTime.h"
#include "monetisation/FreeCashScript.h"
#include "platform/bridge/DesktopNative.h"
#include "platform/device/Device.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/FontAtlas.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/UiButton.h"
#include "platform/render/UiText.h"
#include "platform/store/Store.h"
#include "state/GameKeys.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <limits>
#include <regex>

using namespace ads_test;
using namespace std::chrono_literals;
using testing_support::makeTestRuntime;
using testing_support::runFrames;

namespace {

using Clock = std::chrono::system_clock;

class FreeCash : public ::testing::Test {
protected:
    void SetUp() override { AdsMgr::resetInstance(); }
    void TearDown() override { AdsMgr::resetInstance(); }

    // A runtime whose clock and time zone the test moves by hand; the clock
    // that only runs forward runs with it, unless the test sets the wall clock back.
    std::unique_ptr<eng::Runtime> makeRuntime() {
        auto r = makeTestRuntime();
        auto& device = r->service<eng::Device>();
        device.setClock([this] { return now; });
        device.setSteadyClock([this] {
            return std::chrono::steady_clock::time_point(
                std::chrono::duration_cast<std::chrono::steady_clock::duration>(now.time_since_epoch() + setBack));
        });
        device.setUtcOffset([this](Clock::time_point) { return offsetMinutes; });
        return r;
    }
    void enter(bool live = true) {
        if (live) activity = installActivity(*rt, "other");
        ASSERT_TRUE(rt->loadNow("AdsFreeCash"));
        rt->frame(1.f / 60.f);
    }
    std::string remaining() { return rt->findAny("RemainingTime")->getComponent<eng::UiText>()->text; }
    // A tap on a screen button, as a player's finger or mouse gives it.
    void tap(const std::string& button) {
        auto* b = rt->findAny(button)->getComponent<eng::UiButton>();
        glm::vec4 r = b->placement.pixels(rt->service<eng::Device>().screenSize());
        glm::vec2 at{r.x + r.z / 2, r.y + r.w / 2};
        auto& input = rt->service<eng::Input>();
        input.feedPointerDown(-1, at);
        rt->frame(1.f / 60.f);
        input.feedPointerUp(-1, at);
        rt->frame(1.f / 60.f);
    }
    FreeCashScript& script() { return *rt->find("FreeCash")->getComponent<FreeCashScript>(); }
    eng::Store& keys() { return rt->service<eng::Store>(); }
    bool buttonShown() { return rt->findAny("FreeCashButton")->activeSelf(); }

    Clock::time_point now = Clock::time_point(1'798'000'000s); // a December 2026 afternoon
    Clock::duration setBack{0};                                // how far the wall clock was set back
    int offsetMinutes = 60;
    std::unique_ptr<eng::Runtime> rt = makeRuntime();
    std::shared_ptr<RecordingActivity> activity;
};

// ButtonEnabled is 1 while the countdown runs with the button hidden, and 0 while the offer is
// open. With nothing saved it reads 0, so a first run starts with the offer.
TEST_F(FreeCash, FirstRunOffersTheButtonAndRunsNoCountdown) {
    enter();
    EXPECT_TRUE(buttonShown());
    runFrames(*rt, 3);
    EXPECT_EQ(keys().get(key::ButtonEnabled), 0);
    EXPECT_FALSE(rt->log().contains("Time Diffeence00:00:00"));
    EXPECT_EQ(script().temp, 0);
}

// The text is the UTC moment in ticks with the top bit set as the mark of local time. Read as a
// signed number that bit makes it negative: 639335968000000000 - 9223372036854775808 =
// -8584036068854775808, a minus sign and 19 digits.
TEST_F(FreeCash, TakingTheOfferStoresAMinusSignAndNineteenDigits) {
    enter();
    script().showDialogButton();
    EXPECT_TRUE(rt->findAny("FreeCashDialog")->activeSelf());
    script().WatchNowButton();
    EXPECT_FALSE(rt->findAny("FreeCashDialog")->activeSelf());
    EXPECT_FALSE(buttonShown());
    std::string stored = keys().get(key::TimeText);
    EXPECT_TRUE(std::regex_match(stored, std::regex("-[0-9]{19}"))) << stored;
    EXPECT_EQ(keys().get(key::ButtonEnabled), 1);
    EXPECT_EQ(keys().get(key::freeCash), 0);
    // Stays 1 while a video is still to be answered, and returns to 0 once it has been paid or has
    // failed.
    EXPECT_EQ(keys().get(key::FreeCashAdds), 1);
    EXPECT_EQ(std::to_string(script().temp), stored);
    // Decoding gives back the local moment the offer was taken.
    EXPECT_EQ(DateTime::fromBinary(script().temp, rt->service<eng::Device>()).ticks,
              DateTime::nowLocal(rt->service<eng::Device>()).ticks);
}

TEST_F(FreeCash, ThePlayerTakesTheOfferAndWatchesTheCountdown) {
    enter();
    tap("FreeCashButton");
    ASSERT_TRUE(rt->findAny("FreeCashDialog")->activeSelf());
    EXPECT_EQ(rt->findAny("OfferText")->getComponent<eng::UiText>()->text,
              "Watch a short video\nand get 100 cash for free!");
    tap("Cross");
    EXPECT_FALSE(rt->findAny("FreeCashDialog")->activeSelf());
    EXPECT_EQ(keys().get(key::ButtonEnabled), 0);
    tap("FreeCashButton");
    tap("WatchNow");
    EXPECT_FALSE(rt->findAny("FreeCashDialog")->activeSelf());
    EXPECT_FALSE(buttonShown());
    EXPECT_EQ(remaining(), "Free cash again in 00:03:00");
    // The text shows the span found by the check before.
    now += 1300ms;
    rt->frame(1.f / 60.f);
    EXPECT_EQ(remaining(), "Free cash again in 00:03:00");
    now += 1300ms;
    rt->frame(1.f / 60.f);
    EXPECT_EQ(remaining(), "Free cash again in 00:02:58");
    now += 3min;
    rt->frame(1.f / 60.f);
    EXPECT_EQ(remaining(), "");
    EXPECT_TRUE(buttonShown());
}

// A newly loaded script has no earlier check to show, so its first frame shows the full span while
// measuring the 70 s. The second frame then shows 180 - 70 = 110 s.
TEST_F(FreeCash, EnteringMidCountdownShowsThreeMinutesForOneFrame) {
    enter();
    script().WatchNowButton();
    ASSERT_TRUE(rt->loadNow("AdsElsewhere"));
    now += 70s;
    ASSERT_TRUE(rt->loadNow("AdsFreeCash"));
    rt->frame(1.f / 60.f);
    EXPECT_EQ(remaining(), "Free cash again in 00:03:00");
    rt->frame(1.f / 60.f);
    EXPECT_EQ(remaining(), "Free cash again in 00:01:50");
}

TEST_F(FreeCash, TheCountdownEndsOnlyAfterMoreThanThreeMinutes) {
    struct Case {
        Clock::duration elapsed;
        bool ended;
    };
    // The limit is strict: at exactly 180 s the countdown still runs, and one microsecond more,
    // ten ticks, ends it.
    for (const Case& c : {Case{179s, false}, Case{180s, false}, Case{180s + 1us, true}, Case{10min, true}}) {
        SCOPED_TRACE(std::chrono::duration_cast<std::chrono::microseconds>(c.elapsed).count());
        // Each case starts over with no AdsMgr, the same start time and a new runtime, so nothing
        // from the case before counts towards its elapsed time.
        AdsMgr::resetInstance();
        now = Clock::time_point(1'798'000'000s);
        rt = makeRuntime();
        enter();
        script().WatchNowButton();
        rt->frame(1.f / 60.f);
        now += c.elapsed;
        rt->frame(1.f / 60.f);
        EXPECT_EQ(keys().get(key::ButtonEnabled), c.ended ? 0 : 1);
        EXPECT_EQ(buttonShown(), c.ended);
    }
}

TEST_F(FreeCash, ARestartFiveMinutesLaterShowsTheButtonAtTheFirstCheck) {
    enter();
    script().WatchNowButton();
    std::string stored = keys().get(key::TimeText);
    // A new run of the game with the same saved keys.
    AdsMgr::resetInstance();
    now += 5min;
    rt = makeRuntime();
    // Both keys must be in place before the scene loads, because the script reads them as it
    // starts: ButtonEnabled 1 hides the button, and the first frame then finds five minutes gone.
    keys().set(key::ButtonEnabled, 1);
    keys().set(key::TimeText, stored);
    ASSERT_TRUE(rt->loadNow("AdsFreeCash"));
    rt->frame(1.f / 60.f);
    EXPECT_TRUE(rt->log().contains("slslsl")); // hidden at start
    EXPECT_TRUE(buttonShown());                // shown by the first frame's check
    EXPECT_EQ(keys().get(key::ButtonEnabled), 0);
    EXPECT_TRUE(rt->log().contains("Time Diffeence00:05:00"));
    // The end moment is stored in its place.
    EXPECT_EQ(*FreeCashScript::parseInt64(keys().get(key::TimeText)),
              DateTime::nowLocal(rt->service<eng::Device>()).toBinary(rt->service<eng::Device>()));
}

TEST_F(FreeCash, AChangeOfTimeZoneDoesNotMoveTheEnd) {
    enter();
    script().WatchNowButton();
    rt->frame(1.f / 60.f);
    offsetMinutes = -300; // six hours west
    now += 2min;
    runFrames(*rt, 2);
    EXPECT_EQ(keys().get(key::ButtonEnabled), 1);
    EXPECT_EQ(remaining(), "Free cash again in 00:01:00");
    now += 61s;
    rt->frame(1.f / 60.f);
    EXPECT_EQ(keys().get(key::ButtonEnabled), 0);
}

// The device's clock set back a day, during the countdown or before the
// screen opens, neither locks the offer for a day nor shows more than the
// countdown's length; and the countdown is not logged every frame.
TEST_F(FreeCash, SettingTheClockBackNeitherLocksTheOfferNorShowsADay) {
    auto setClockBack = [&](Clock::duration by) { now -= by, setBack += by; };
    auto expectCountdownShown = [&](const char* when) {
        const std::string text = remaining();
        ASSERT_TRUE(std::regex_match(text, std::regex("Free cash again in 00:0[0-3]:[0-5][0-9]"))) << when << text;
        EXPECT_LE(text, "Free cash again in 00:03:00") << when;
    };
    enter();
    script().WatchNowButton();
    rt->frame(1.f / 60.f);
    now += 30s;
    setClockBack(24h);
    runFrames(*rt, 120);
    expectCountdownShown("set back during the countdown: ");
    EXPECT_EQ(remaining(), "Free cash again in 00:02:30");
    now += 151s;
    rt->frame(1.f / 60.f);
    EXPECT_EQ(keys().get(key::ButtonEnabled), 0) << "the countdown ends on time";

    // The offer taken again, then the screen left and the clock set back a day.
    script().WatchNowButton();
    ASSERT_TRUE(rt->loadNow("AdsElsewhere"));
    setClockBack(24h);
    ASSERT_TRUE(rt->loadNow("AdsFreeCash"));
    runFrames(*rt, 2);
    expectCountdownShown("set back before the screen: ");
    EXPECT_EQ(remaining(), "Free cash again in 00:03:00");
    now += 181s;
    rt->frame(1.f / 60.f);
    EXPECT_EQ(keys().get(key::ButtonEnabled), 0) << "the countdown ends three minutes on";
    int lines = 0;
    for (const auto& line : rt->log().recent()) lines += line.text.rfind("Time Diffeence", 0) == 0;
    EXPECT_EQ(lines, 3) << "each countdown's end, and the first look of a screen entered mid-countdown";
}

// An int under the key is not taken for a tick count: temp becomes 0, not 42. Zero is the start of
// year 1, far more than three minutes ago, so the first check reopens the offer.
TEST_F(FreeCash, ALevelResultInTheKeyCountsAsTheYearOne) {
    keys().set(key::ButtonEnabled, 1);
    keys().set(key::TimeInt, 42); // the results screen's int
    enter();
    EXPECT_EQ(script().temp, 0);
    EXPECT_TRUE(buttonShown());
    EXPECT_EQ(keys().get(key::ButtonEnabled), 0);
}

TEST(DateTimeText, SpansAndDates) {
    struct Case {
        int64_t ticks;
        std::string text;
    };
    const int64_t s = TimeSpan::kTicksPerSecond;
    // The fraction appears only when it is not zero, and then with seven digits: 1797 * s / 10 is
    // 179.7 s, written 00:02:59.7000000. Days stand before a dot, so 93,600 s gives 1.02:00:00.
    for (const Case& c : {Case{0, "00:00:00"}, Case{1797 * s / 10, "00:02:59.7000000"}, Case{-120 * s, "-00:02:00"},
                          Case{(86400 + 7200) * s, "1.02:00:00"}, Case{1, "00:00:00.0000001"}})
        EXPECT_EQ(TimeSpan{c.ticks}.toString(), c.text);
    EXPECT_EQ(DateTime{}.toString(), "0001-01-01 00:00:00");
    EXPECT_EQ((DateTime{DateTime::kUnixEpochTicks}).toString(), "1970-01-01 00:00:00");
    EXPECT_EQ((DateTime{DateTime::kMaxTicks}).toString(), "9999-12-31 23:59:59");
}

// The low 62 bits hold the ticks; bit 62 marks UTC and bit 63 local time. A local value holds UTC
// ticks, so decoding adds the offset, here two hours. For -1 the low bits give
// 4611686018427387903, above the last tick of year 9999, 3155378975999999999, and the result falls
// back to tick 0 with no kind.
TEST(DateTimeBinary, DecodesEveryKindAndRejectsTicksOffTheCalendar) {
    auto rt = makeTestRuntime();
    auto& device = rt->service<eng::Device>();
    device.setUtcOffset([](Clock::time_point) { return 120; });
    const int64_t hour = 3600 * TimeSpan::kTicksPerSecond;
    struct Case {
        int64_t value;
        int64_t ticks;
        DateTime::Kind kind;
    };
    const int64_t t = 638'000'000'000'000'000;
    const Case cases[] = {
        {0, 0, DateTime::Kind::Unspecified},
        {t, t, DateTime::Kind::Unspecified},
        {int64_t(uint64_t(t) | (uint64_t(1) << 62)), t, DateTime::Kind::Utc},
        {int64_t(uint64_t(t) | (uint64_t(1) << 63)), t + 2 * hour, DateTime::Kind::Local},
        {-1, 0, DateTime::Kind::Unspecified}, // tick count beyond year 9999
    };
    for (const Case& c : cases) {
        DateTime d = DateTime::fromBinary(c.value, device);
        EXPECT_EQ(d.ticks, c.ticks) << c.value;
        EXPECT_EQ(d.kind, c.kind) << c.value;
    }
    DateTime local{t, DateTime::Kind::Local};
    EXPECT_EQ(DateTime::fromBinary(local.toBinary(device), device).ticks, t);
}

// A saved time at either end of the calendar, far beyond what the system
// clock holds, is asked for its offset from UTC at the clock's nearest end.
TEST(DateTimeBinary, TimesBeyondTheSystemClockTakeTheOffsetOfItsNearestEnd) {
    auto rt = makeTestRuntime();
    auto& device = rt->service<eng::Device>();
    // Summer time from 2000 on.
    const auto y2000 = Clock::time_point(std::chrono::seconds(946'684'800));
    device.setUtcOffset([y2000](Clock::time_point t) { return t < y2000 ? 60 : 120; });
    const int64_t hour = 3600 * TimeSpan::kTicksPerSecond;
    const uint64_t local = uint64_t(1) << 63;
    // The offset shows which end was asked: year 9999 must get 120 minutes and year 1 must get 60.
    // Three hours before the last tick plus two leaves one hour, while the last tick has no room
    // for the offset and stays at kMaxTicks.
    const std::pair<int64_t, int64_t> cases[] = {
        {DateTime::kMaxTicks - 3 * hour, DateTime::kMaxTicks - hour},
        {DateTime::kMaxTicks, DateTime::kMaxTicks},
        {3 * hour, 4 * hour},
    };
    for (auto [utc, want] : cases)
        EXPECT_EQ(DateTime::fromBinary(int64_t(uint64_t(utc) | local), device).ticks, want) << utc;
}

// --- the payment of the offer ---

TEST_F(FreeCash, WatchingTheVideoToTheEndPaysOnce) {
    keys().set(key::TotalEarning, 250);
    enter();
    script().WatchNowButton();
    rt->frame(1.f / 60.f);
    EXPECT_EQ(activity->count("showWaterFallRewardAd(101)"), 1);
    runFrames(*rt, 30);
    EXPECT_EQ(activity->count("showWaterFallRewardAd(101)"), 1);
    EXPECT_EQ(keys().get(key::TotalEarning), 250); // not before the video ends
    answer(*rt, "onAdComplete", payload("101"));
    // A repeated completion adds nothing, so the purse holds 250 + 100 = 350 and not 450; the
    // first one has already settled the request.
    answer(*rt, "onAdComplete", payload("101"));
    EXPECT_EQ(keys().get(key::TotalEarning), 350);
    EXPECT_EQ(keys().get(key::FreeCashAdds), 0);
}

// Cash already at the top stays there rather than wrapping to a debt.
TEST_F(FreeCash, PaymentToAFullPurseStopsAtTheLargestAmount) {
    // 2147483597 + 100 would pass the largest 32-bit value by 50.
    keys().set(key::TotalEarning, std::numeric_limits<int32_t>::max() - 50);
    enter();
    script().WatchNowButton();
    rt->frame(1.f / 60.f);
    answer(*rt, "onAdComplete", payload("101"));
    EXPECT_EQ(keys().get(key::TotalEarning), std::numeric_limits<int32_t>::max());
}

// With the desktop SDK: the video plays its countdown, then the cash is there.
TEST_F(FreeCash, TheDesktopVideoPaysWhenItEnds) {
    eng::SdkSettings settings;
    settings.fillRate = 1.0; // the stand-in's cards, as when testing the flows
    settings.channel = "other";
    settings.rewardSeconds = 2.f;
    auto& native = eng::DesktopNative::install(*rt, settings);
    // Loaded directly and not through enter(), which would install the recording activity where
    // DesktopNative is meant to answer.
    ASSERT_TRUE(rt->loadNow("AdsFreeCash"));
    rt->frame(1.f / 60.f);
    tap("FreeCashButton");
    tap("WatchNow");
    runFrames(*rt, 60);
    ASSERT_EQ(native.sdk().cards().size(), 1u);
    EXPECT_EQ(native.sdk().cards()[0].kind, eng::DesktopSdk::CardKind::Reward);
    EXPECT_EQ(keys().get(key::TotalEarning), 0);
    runFrames(*rt, 120);
    EXPECT_EQ(keys().get(key::TotalEarning), 100);
    EXPECT_EQ(keys().get(key::FreeCashAdds), 0);
}

// A failure settles the request as a payment does, but also ends the countdown and shows one
// toast. The request is not sent again, and the late completion finds nothing left to pay.
TEST_F(FreeCash, AFailedVideoPaysNothingAndGivesTheOfferBack) {
    enter();
    script().WatchNowButton();
    rt->frame(1.f / 60.f);
    answer(*rt, "onAdFailed", payload("101"));
    rt->frame(1.f / 60.f);
    EXPECT_EQ(keys().get(key::TotalEarning), 0);
    EXPECT_EQ(keys().get(key::FreeCashAdds), 0);
    EXPECT_TRUE(buttonShown()); // no countdown for a video that never played
    EXPECT_EQ(activity->count("showToast(\"" + std::string(AdsMgr::kNoVideoText) + "\")"), 1);
    runFrames(*rt, 700); // past the cool-down
    EXPECT_EQ(activity->count("showWaterFallRewardAd(101)"), 1);
    answer(*rt, "onAdComplete", payload("101")); // a late completion of the refused video
    EXPECT_EQ(keys().get(key::TotalEarning), 0);
}

// The desktop as shipped has no ad network: the player is told plainly and
// nothing covers the screen.
TEST_F(FreeCash, WithoutAnAdNetworkThePlayerIsToldNoVideoIsAvailable) {
    eng::SdkSettings settings;
    settings.channel = "other";
    auto& native = eng::DesktopNative::install(*rt, settings);
    ASSERT_TRUE(rt->loadNow("AdsFreeCash"));
    rt->frame(1.f / 60.f);
    tap("FreeCashButton");
    tap("WatchNow");
    runFrames(*rt, 60);
    EXPECT_TRUE(native.sdk().cards().empty());
    ASSERT_EQ(native.sdk().toasts().size(), 1u);
    EXPECT_EQ(native.sdk().toasts()[0].text, AdsMgr::kNoVideoText);
    EXPECT_EQ(keys().get(key::TotalEarning), 0);
    EXPECT_TRUE(buttonShown());
}

// The counts include the other request: 1 is that one alone, and 2 adds the offer's own, held back
// until the guard opens and not dropped.
TEST_F(FreeCash, WhileTheGuardIsClosedTheRequestWaits) {
    enter();
    AdsMgr::ins->RequestRewardVideoAd({}); // someone else's video
    script().WatchNowButton();
    runFrames(*rt, 60);
    EXPECT_EQ(activity->count("showWaterFallRewardAd(101)"), 1);
    runSeconds(*rt, 9.5); // the cool-down opens the guard
    EXPECT_EQ(activity->count("showWaterFallRewardAd(101)"), 2);
    answer(*rt, "onAdComplete", payload("101"));
    EXPECT_EQ(keys().get(key::TotalEarning), 100);
}

// The script that asked is gone with its scene when the answer comes, so the payment must not
// depend on any object of that scene.
TEST_F(FreeCash, ACompletionAfterTheScreenIsGoneStillPays) {
    enter();
    script().WatchNowButton();
    rt->frame(1.f / 60.f);
    ASSERT_TRUE(rt->loadNow("AdsElsewhere"));
    rt->frame(1.f / 60.f);
    answer(*rt, "onAdComplete", payload("101"));
    EXPECT_EQ(keys().get(key::TotalEarning), 100);
}

// The test sends no completion: in demo mode one frame is enough to pay. The demo scene must load
// first so that its bridge is already there when the free-cash scene brings its own.
TEST_F(FreeCash, InDemoModeTheOfferPaysAtOnce) {
    installActivity(*rt);
    ASSERT_TRUE(rt->loadNow("AdsBridgeDemo"));
    ASSERT_TRUE(rt->loadNow("AdsFreeCash")); // its own bridge vanishes; the demo bridge serves
    rt->frame(1.f / 60.f);
    script().WatchNowButton();
    rt->frame(1.f / 60.f);
    EXPECT_EQ(keys().get(key::TotalEarning), 100);
    EXPECT_EQ(keys().get(key::FreeCashAdds), 0);
}

} // namespace

namespace {

// A rectangle on the screen, pixels from the bottom left.
struct ScreenBox {
    glm::vec2 min, max;
    bool overlaps(const ScreenBox& o) const {
        return min.x < o.max.x && o.min.x < max.x && min.y < o.max.y && o.min.y < max.y;
    }
    bool holds(const ScreenBox& o) const {
        return o.min.x >= min.x && o.max.x <= max.x && o.min.y >= min.y && o.max.y <= max.y;
    }
};

// Where an object's world-space box of half-size half shows through the scene's camera.
ScreenBox onScreen(eng::Runtime& rt, const eng::SceneObject& o, glm::vec2 half) {
    const eng::Camera* cam = eng::Camera::main(rt);
    const glm::vec3 c = o.transform().position();
    glm::vec3 a = cam->worldToScreenPoint(c - glm::vec3(half, 0.f));
    glm::vec3 b = cam->worldToScreenPoint(c + glm::vec3(half, 0.f));
    return {glm::min(glm::vec2(a), glm::vec2(b)), glm::max(glm::vec2(a), glm::vec2(b))};
}

// The size in pixels of a generated picture, from its PNG header.
glm::vec2 pictureSize(const std::string& path) {
    std::ifstream in(std::string(TRUNDLO_GENERATED_DIR) + "/" + path + ".png", std::ios::binary);
    unsigned char h[24] = {};
    in.read(reinterpret_cast<char*>(h), sizeof h);
    auto be = [&](int at) { return float((h[at] << 24) | (h[at + 1] << 16) | (h[at + 2] << 8) | h[at + 3]); };
    return {be(16), be(20)};
}

// The free-cash offer on the truck screen as the desktop ships it, without
// an ad network, at a small phone's size, the reference size and in a
// portrait window: the dialog's text fits its panel, the back key closes the
// dialog only, and a refused video gives the offer back with a toast that
// covers no button and no stale countdown.
TEST(FreeCashFlow, WithoutVideoTheOfferComesBackPlainlyAtEverySize) {
    for (glm::vec2 window : {glm::vec2(800, 480), glm::vec2(1280, 720), glm::vec2(720, 1280)}) {
        SCOPED_TRACE(std::to_string(int(window.x)) + "x" + std::to_string(int(window.y)));
        AdsMgr::resetInstance();
        auto rt = makeTestRuntime();
        auto& device = rt->service<eng::Device>();
        device.setWindowPixels(window);
        auto& native = eng::DesktopNative::install(*rt);
        ASSERT_TRUE(rt->loadNow("Splash"));
        rt->frame(1.f / 60.f);
        ASSERT_TRUE(rt->loadNow("Truck Selection"));
        runFrames(*rt, 2);
        const glm::vec2 screen = device.screenSize();
        eng::SceneObject* dialog = rt->findAny("Free Cash Dialog");
        testing_support::click(*rt, "Free Cash/FreeCashButton");
        ASSERT_TRUE(dialog->activeSelf());

        // The offer's lines, at the size they are drawn, inside the panel's face.
        const auto* offer = rt->findAny("Free Cash Dialog/Offer Text")->getComponent<eng::UiText>();
        const float scale = offer->placement.scaleOn(screen);
        const glm::vec4 r = offer->placement.pixels(screen);
        eng::FontAtlas font;
        const eng::TextLayout laid = font.layoutWithin(offer->text, int(std::lround(float(offer->fontSize) * scale)),
                                                       eng::TextAlignment::Center, r.z);
        EXPECT_LE(laid.size.x, r.z);
        EXPECT_LE(laid.size.y, r.w + 2.f);
        const glm::vec2 picture = pictureSize("2D/Panels/FreeCash");
        const float ppu = dialog->getComponent<eng::SpriteRenderer>()->pixelsPerUnit;
        // The face is the picture less its 20-pixel margins and the title band above the middle.
        const ScreenBox face = onScreen(*rt, *dialog, (picture - glm::vec2(40.f, 80.f)) / (2.f * ppu));
        EXPECT_TRUE(face.holds({{r.x, r.y}, {r.x + r.z, r.y + r.w}})) << "the offer spills out of its panel";

        // The back key closes the dialog and stays on the screen.
        rt->service<eng::Input>().feedKey(eng::keys::Escape, true);
        rt->frame(1.f / 60.f);
        rt->service<eng::Input>().feedKey(eng::keys::Escape, false);
        runFrames(*rt, 2);
        EXPECT_FALSE(dialog->activeSelf());
        EXPECT_EQ(rt->sceneName(), "Truck Selection");

        testing_support::click(*rt, "Free Cash/FreeCashButton");
        testing_support::click(*rt, "Free Cash Dialog/Watch Now");
        runFrames(*rt, 60);
        ASSERT_EQ(native.sdk().toasts().size(), 1u);
        const auto t = eng::DesktopSdk::toastRect(0, native.sdk().toasts()[0].text, screen);
        const ScreenBox toast{{t.x, t.y}, {t.x + t.w, t.y + t.h}};
        for (auto& o : rt->objects()) {
            auto* box = o->getComponent<eng::BoxCollider>();
            if (o->destroyed() || !box || !o->activeInHierarchy() || !o->getComponent<BtnScript>()) continue;
            if (o->transform().position().y < -4.f) continue; // a dialog resting off screen
            EXPECT_FALSE(toast.overlaps(onScreen(*rt, *o, glm::vec2(box->size()) / 2.f)))
                << "the toast covers " << o->name();
        }
        EXPECT_TRUE(rt->findAny("Free Cash/FreeCashButton")->activeSelf()) << "the offer is back";
        EXPECT_EQ(rt->findAny("Free Cash/RemainingTime")->getComponent<eng::UiText>()->text, "")
            << "no countdown for a video that never played";
        EXPECT_EQ(rt->service<eng::Store>().get(key::TotalEarning), 0);
    }
    AdsMgr::resetInstance();
}

} // namespace
