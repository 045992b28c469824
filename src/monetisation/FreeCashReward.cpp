#include "monetisation/FreeCashReward.h"

#include "monetisation/AdsMgr.h"
#include "platform/core/Runtime.h"
#include "platform/core/TypeBuilder.h"
#include "platform/store/Store.h"
#include "state/GameKeys.h"

#include <algorithm>
#include <cstdint>

void FreeCashReward::describe(eng::TypeBuilder<FreeCashReward>& t) {
    t.field("amount", &FreeCashReward::amount);
    t.field("offerText", &FreeCashReward::offerText);
}
ENG_REGISTER_COMPONENT(FreeCashReward, "FreeCashReward");

std::string FreeCashReward::offerLine() const {
    return "Watch a short video\nand get " + std::to_string(amount) + " cash for free!";
}

void FreeCashReward::start() {
    if (offerText) offerText->text = offerLine();
}

void FreeCashReward::update() {
    if (requested_ || store().get(key::FreeCashAdds) != 1) return;
    AdsMgr* ads = AdsMgr::ins.get();
    // While the bridge's guard is closed a request would be dropped unseen: ask later.
    if (!ads || (!ads->isDemoAPK && !ads->isRequestAble)) return;
    requested_ = true;
    // The video may end after this screen is gone: the payment touches only the store.
    eng::Store* keys = &store();
    eng::Log* out = &log();
    int pay = amount;
    auto paid = [keys, out, pay] {
        if (keys->get(key::FreeCashAdds) != 1) return; // a repeated completion pays nothing
        // A full purse stays full rather than wrapping to a debt.
        int64_t total = int64_t(keys->get(key::TotalEarning)) + pay;
        keys->set(key::TotalEarning, int32_t(std::clamp<int64_t>(total, INT32_MIN, INT32_MAX)));
        keys->set(key::FreeCashAdds, 0);
        out->info("free cash paid: " + std::to_string(pay));
    };
    // No video to be had: nothing is paid and the offer is there again at
    // once, without the countdown that a watched video starts.
    auto refused = [keys] {
        if (keys->get(key::FreeCashAdds) != 1) return;
        keys->set(key::FreeCashAdds, 0);
        keys->set(key::ButtonEnabled, 0);
    };
    ads->RequestRewardVideoAd(paid, refused);
}
