/*
 * Runs a timed offer whose state lives in the store, so that it outlasts the screen. Accepting it
 * sets the key FreeCashReward watches for and starts the countdown in the same step. From then on
 * update polls ButtonEnabled every frame: 1 keeps the countdown running, 0 brings the button back.
 * Because the key is polled, other code can end the wait by writing 0, as FreeCashReward does when
 * no video is available.
 */
#include "monetisation/FreeCashScript.h"

#include "platform/core/Runtime.h"
#include "platform/core/TypeBuilder.h"
#include "platform/device/Device.h"
#include "platform/input/Input.h"
#include "platform/store/Store.h"
#include "state/GameKeys.h"

#include <algorithm>
#include <cctype>
#include <charconv>

void FreeCashScript::describe(eng::TypeBuilder<FreeCashScript>& t) {
    t.field("FreeCashDialog", &FreeCashScript::FreeCashDialog);
    t.field("FreeCashButton", &FreeCashScript::FreeCashButton);
    t.field("RemainingTime", &FreeCashScript::RemainingTime);
    t.op("showDialogButton", &FreeCashScript::showDialogButton);
    t.op("crossButton", &FreeCashScript::crossButton);
    t.op("WatchNowButton", &FreeCashScript::WatchNowButton);
}
ENG_REGISTER_COMPONENT(FreeCashScript, "FreeCashScript");

std::optional<int64_t> FreeCashScript::parseInt64(const std::string& text) {
    auto space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    size_t b = 0, e = text.size();
    while (b < e && space(text[b])) ++b;
    while (e > b && space(text[e - 1])) --e;
    // from_chars accepts a minus but no plus, so a plus is skipped by hand. "+5" reads as 5, while
    // "+-5" keeps its plus and is rejected.
    if (b + 1 < e && text[b] == '+' && text[b + 1] != '-') ++b;
    int64_t value = 0;
    auto [end, ec] = std::from_chars(text.data() + b, text.data() + e, value);
    // Rejects blank text, values beyond 64 bits and trailing characters such as "12x".
    if (b == e || ec != std::errc() || end != text.data() + e) return std::nullopt;
    return value;
}

void FreeCashScript::setActive(eng::ObjectRef& o, bool active) {
    if (o) o->setActive(active);
}

void FreeCashScript::setRemaining(const std::string& text) {
    if (RemainingTime) RemainingTime->text = text;
}

void FreeCashScript::start() {
    // Any value other than 0 or 1 leaves the button as the scene set it.
    int enabledKey = store().get(key::ButtonEnabled);
    if (enabledKey == 0) {
        setActive(FreeCashButton, true);
    } else if (enabledKey == 1) {
        log().info("slslsl");
        setActive(FreeCashButton, false);
    }
    std::string stored = store().get(key::TimeText);
    log().info(stored);
    auto value = parseInt64(stored);
    if (!value) return;
    temp = *value;
    log().info(DateTime::fromBinary(temp, device()).toString());
}

void FreeCashScript::update() {
    // The back key closes the open dialog, and only that.
    if (FreeCashDialog && FreeCashDialog->activeSelf() && input().backKeyDown()) {
        input().claimKey(eng::keys::Escape);
        crossButton();
    }
    if (store().get(key::ButtonEnabled) == 1) calculateTime();
    // Read again rather than joined with an else, because calculateTime may just have written 0;
    // the button then returns in the same frame.
    if (store().get(key::ButtonEnabled) == 0) {
        setActive(FreeCashButton, true);
        // An offer given back without a countdown (no video to be had) shows no time left.
        setRemaining("");
    }
}

void FreeCashScript::showDialogButton() {
    setActive(FreeCashDialog, true);
}

void FreeCashScript::crossButton() {
    setActive(FreeCashDialog, false);
}

void FreeCashScript::WatchNowButton() {
    setActive(FreeCashDialog, false);
    showAd();
}

void FreeCashScript::showAd() {
    store().set(key::freeCash, 0);
    store().set(key::FreeCashAdds, 1);
    // The countdown starts on acceptance, not when the video ends, so watching time counts towards
    // the three minutes.
    StartTimer();
}

void FreeCashScript::StartTimer() {
    setActive(FreeCashButton, false);
    store().set(key::ButtonEnabled, 1);
    oldTime = DateTime::nowLocal(device());
    store().set(key::TimeText, std::to_string(oldTime.toBinary(device())));
    temp = parseInt64(store().get(key::TimeText)).value_or(0);
    counting_ = device().steadyNow();
    // Zeroing both drops the time left over from an earlier countdown, so this one starts at its
    // full length.
    elapsedThen_ = difference = {};
}

// How long the countdown has run.
TimeSpan FreeCashScript::elapsed() {
    const auto steady = device().steadyNow();
    if (!counting_) {
        counting_ = steady;
        // Relies on calculateTime having refreshed both dates just before. The maximum turns a
        // wall clock set back before the start into zero elapsed time.
        elapsedThen_ = std::max(TimeSpan{}, currentTime - oldTime);
    }
    // Nanoseconds divided by 100 give ticks. With 60 s already run when the screen opened and 5 s
    // since, the sum is 600,000,000 + 50,000,000 ticks, or 65 s.
    const auto ran = std::chrono::duration_cast<std::chrono::nanoseconds>(steady - *counting_).count() / 100;
    return {elapsedThen_.ticks + ran};
}

void FreeCashScript::calculateTime() {
    const TimeSpan countdown = TimeSpan::fromMinutes(kCountdownMinutes);
    const TimeSpan left = std::clamp(countdown - difference, TimeSpan{}, countdown);
    // Must be taken before elapsed() is called, as that fills `counting_`.
    const bool first = !counting_;
    oldTime = DateTime::fromBinary(temp, device());
    currentTime = DateTime::nowLocal(device());
    difference = elapsed();
    // Strictly greater, so at exactly 1,800,000,000 ticks (3 minutes) the offer is still closed.
    const bool ended = difference > countdown;
    // Said when a screen first looks and when the countdown ends, not every frame.
    if (first || ended) log().info("Time Diffeence" + difference.toString());
    if (ended) {
        store().set(key::ButtonEnabled, 0);
        setActive(FreeCashButton, true);
        setRemaining("");
        store().set(key::TimeText, std::to_string(currentTime.toBinary(device())));
        counting_.reset();
    } else {
        // The clamp above rules out a sign or a day part, so the first eight characters are always
        // hh:mm:ss and the fraction is cut. A difference of 65 s leaves 115 s, shown as 00:01:55.
        setRemaining("Free cash again in " + left.toString().substr(0, 8));
    }
}
