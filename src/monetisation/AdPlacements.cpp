/*
 * Maps each moment in the game to the advertisement calls it triggers, so that callers name a
 * moment and not the calls. Most moments go to the AdsMgr instance and do nothing when there is
 * none; the mediator is called on Android only. The two callbacks are passed on for PauseResumed
 * alone, and other moments drop them.
 */
#include "monetisation/AdPlacements.h"

#include "monetisation/AdMediator.h"

#include "platform/core/Runtime.h"
#include "platform/device/Device.h"

// The table: each moment's calls, in the order they are made.
void ads::at(eng::Runtime& rt, AdMoment moment, AdsMgr::Action shown, AdsMgr::Action closed) {
    const bool android = rt.service<eng::Device>().platformCode() == eng::platform::Android;
    AdsMgr* a = AdsMgr::ins.get();
    switch (moment) {
    case AdMoment::PauseOpened:
        // Leaving the switch here guards both calls below at once.
        if (!a) break;
        a->RequestWaterFallPatchAd(AdsMgr::m_PatchAdParam1);
        a->RequestNativeInterstitialAd2();
        break;
    case AdMoment::PauseButtonTapped:
    case AdMoment::FocusChanged:
        // The mediator's interstitial, which only the phone build has.
        if (android) AdMediator::showInterstitial();
        break;
    case AdMoment::PauseResumed:
        if (a) a->RequestNativeInterstitialAd2(std::move(shown), std::move(closed));
        break;
    case AdMoment::PauseMenuButton:
        if (a) a->ClosePatchAd(AdsMgr::m_PatchAdParam1);
        break;
    case AdMoment::ResultsShown:
        // Without an AdsMgr this also skips the mediator call at the end of the case, unlike the
        // pause button's case, which doesn't depend on it.
        if (!a) break;
        a->RequestNativeInterstitialAd();
        a->RequestNativeInterstitialAd3();
        a->RequestWaterFallPatchAd(AdsMgr::m_PatchAdParam1);
        if (android) AdMediator::showInterstitial();
        break;
    case AdMoment::ResultsLeft:
        if (!a) break;
        a->RequestNativeInterstitialAd2();
        a->ClosePatchAd(AdsMgr::m_PatchAdParam1);
        break;
    case AdMoment::LevelSelectionShown:
        if (a) a->OnUpdateBannerPaused(true, a->m_BannerAdParam1);
        break;
    case AdMoment::LevelSelectionHidden:
        if (a) a->OnUpdateBannerPaused(false, a->m_BannerAdParam1);
        break;
    case AdMoment::LevelLeftByPause:
    case AdMoment::LevelChosen:
    case AdMoment::PlayChosen:
        if (a) a->RequestNativeInterstitialAd2();
        break;
    }
}
