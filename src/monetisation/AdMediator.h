#pragma once

// The advertisement mediator the pause button and the results screen call.
// The bridge (AdsMgr) shows every advertisement, so these do nothing.
class AdMediator {
public:
    static void showInterstitial() {}
    static void cacheInterstitial() {}
};
