// Every advertising moment makes the bridge's calls it always made, in order.
#include "support/AdsTestSupport.h"

#include "monetisation/AdPlacements.h"

#include "platform/core/Runtime.h"
#include "platform/device/Device.h"

#include <gtest/gtest.h>

namespace {

using ads_test::installActivity;

// Plays one moment in a fresh runtime and returns only the requests that moment added, so whatever
// the bridge asks for while starting up never reaches the expected lists.
std::vector<std::string> callsAt(AdMoment moment, int platform) {
    AdsMgr::resetInstance();
    auto rt = testing_support::makeTestRuntime();
    rt->service<eng::Device>().setPlatformCode(platform);
    auto activity = installActivity(*rt, "xiaomi");
    EXPECT_TRUE(rt->loadNow("AdsBridge"));
    rt->frame(1.f / 60.f);
    // Taken after the scene's first frame: with 2 requests recorded by then and 3 more from the
    // moment, the result is entries 2 to 4.
    const size_t before = activity->requests().size();
    ads::at(*rt, moment);
    // A named local keeps both iterators below in the same container.
    auto after = activity->requests();
    AdsMgr::resetInstance();
    return {after.begin() + long(before), after.end()};
}

// Lists are compared whole, so a missing, extra, repeated or reordered call fails the row.
TEST(AdPlacements, EachMomentMakesItsCalls) {
    struct Case {
        AdMoment moment;
        const char* what;
        // Exact request texts, arguments included; an empty list demands that the moment requests
        // nothing.
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {AdMoment::PauseOpened, "pause opened", {"showWaterFallPatchAd(10001)", "showWaterFallInterstitialAd(17)"}},
        {AdMoment::PauseButtonTapped, "pause button", {}},
        {AdMoment::PauseResumed, "resumed", {"showWaterFallInterstitialAd(17)"}},
        {AdMoment::PauseMenuButton, "pause menu button", {"closeWaterFallPatchAd(10001)"}},
        {AdMoment::LevelLeftByPause, "left by the pause menu", {"showWaterFallInterstitialAd(17)"}},
        {AdMoment::FocusChanged, "focus", {}},
        {AdMoment::ResultsShown,
         "results shown",
         {"showWaterFallInterstitialAd(16)", "showWaterFallInterstitialAd(18)", "showWaterFallPatchAd(10001)"}},
        {AdMoment::ResultsLeft, "results left", {"showWaterFallInterstitialAd(17)", "closeWaterFallPatchAd(10001)"}},
        {AdMoment::LevelSelectionShown, "level selection shown", {"closeWaterFallBannerAd(1200)"}},
        {AdMoment::LevelSelectionHidden, "level selection hidden", {"showWaterFallBannerAd(1200)"}},
        {AdMoment::LevelChosen, "level chosen", {"showWaterFallInterstitialAd(17)"}},
        {AdMoment::PlayChosen, "play chosen", {"showWaterFallInterstitialAd(17)"}},
    };
    for (const Case& c : cases) {
        // Each row gets its own runtime and a reset AdsMgr, so an ad requested by one moment
        // cannot affect the next.
        const auto calls = callsAt(c.moment, eng::platform::Android);
        EXPECT_EQ(calls, c.calls) << c.what;
    }
}

} // namespace
