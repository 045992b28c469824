#pragma once

// The advertisement mediator the pause button and the results screen call.
// On this build the bridge does the work, so it shows nothing.
class AdMediator {
public:
    static void showInterstitial() {}
};
