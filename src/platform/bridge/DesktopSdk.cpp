/*
 * Imitates a mobile ad SDK on the desktop: named calls from the game open cards, toasts and
 * dialogs, and JSON callbacks report what becomes of the cards. A show call only queues a card;
 * advance() then takes it through waiting, shown and, for rewards, completed, or reports that it
 * was not filled. Cards leave through a close call, a press, the back key or the automatic close,
 * and closeAt() handles all of these. A card is known by its kind and its number together. Dialogs
 * lie above cards and take presses first.
 */
#include "platform/bridge/DesktopSdk.h"

#include "platform/core/Log.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <map>

namespace eng {

namespace {

enum class Verb { Show, Close };
// What a method name comes down to: the kind of card it acts on and whether it opens or closes it.
struct AdMethod {
    DesktopSdk::CardKind kind;
    Verb verb;
};

// Several names lead to the same kind, so "closeNativeBanner" also takes down a card opened by
// "showBanner" with the same number. Interstitials and rewards have no closing method here.
const std::map<std::string, AdMethod>& adMethods() {
    using K = DesktopSdk::CardKind;
    static const std::map<std::string, AdMethod> table = {
        {"showBanner", {K::Banner, Verb::Show}},
        {"closeBanner", {K::Banner, Verb::Close}},
        {"showNativeBanner", {K::Banner, Verb::Show}},
        {"closeNativeBanner", {K::Banner, Verb::Close}},
        {"showInterstitialAd", {K::Interstitial, Verb::Show}},
        {"showRewardVideo", {K::Reward, Verb::Show}},
        {"showFullVideo", {K::Interstitial, Verb::Show}},
        {"showNativeInterstitialAd", {K::Interstitial, Verb::Show}},
        {"showSplashAd", {K::Interstitial, Verb::Show}},
        {"showMultipleNativeInterstitialAd", {K::Interstitial, Verb::Show}},
        {"showNativePatch", {K::Patch, Verb::Show}},
        {"closeNativePatch", {K::Patch, Verb::Close}},
        {"showWaterFallBannerAd", {K::Banner, Verb::Show}},
        {"closeWaterFallBannerAd", {K::Banner, Verb::Close}},
        {"showWaterFallInterstitialAd", {K::Interstitial, Verb::Show}},
        {"showWaterFallRewardAd", {K::Reward, Verb::Show}},
        {"showWaterFallPatchAd", {K::Patch, Verb::Show}},
        {"closeWaterFallPatchAd", {K::Patch, Verb::Close}},
        {"showWaterFallFloatIconAd", {K::FloatIcon, Verb::Show}},
        {"closeWaterFallFloatIconAd", {K::FloatIcon, Verb::Close}},
    };
    return table;
}

bool isInitMethod(const std::string& m) {
    return m == "initWaterFallBannerAd" || m == "initWaterFallPatchAd" || m == "initWaterFallFloatIconAd" ||
           m == "initWaterFallInterstitialAd";
}

// Being listed here only spares the method the warning in call(); it has no other effect.
bool isLoggedOnly(const std::string& m) {
    // No store on the desktop: "openStorePage" opens nothing and answers so.
    return m == "pay" || m == "verified" || m == "jump" || m == "tdEvent" || m == "getWaterFallSetting" ||
           m == "openStorePage";
}

// Text goes through the JSON writer so that quotes and line breaks are escaped and the call stays
// on one log line.
std::string describe(const NativeArg& a) {
    if (auto* s = std::get_if<std::string>(&a)) return nlohmann::json(*s).dump();
    if (auto* i = std::get_if<int>(&a)) return std::to_string(*i);
    return nlohmann::json(std::get<std::vector<std::string>>(a)).dump();
}

std::string describe(const std::string& method, const NativeArgs& args) {
    std::string s = "sdk: " + method + "(";
    for (size_t i = 0; i < args.size(); ++i) s += (i ? ", " : "") + describe(args[i]);
    return s + ")";
}

// The n-th int (or text) among the arguments.
const int* intArg(const NativeArgs& args, int n) {
    // The counter moves only on ints, so other arguments do not shift the position: for ("a", 7)
    // int 0 is 7. The pointer refers into the argument list and lives no longer than it.
    for (auto& a : args)
        if (auto* i = std::get_if<int>(&a); i && n-- == 0) return i;
    return nullptr;
}
const std::string* textArg(const NativeArgs& args) {
    for (auto& a : args)
        if (auto* s = std::get_if<std::string>(&a)) return s;
    return nullptr;
}

// Kinds that stay up until the game closes them.
bool persistent(DesktopSdk::CardKind k) {
    using K = DesktopSdk::CardKind;
    return k == K::Patch || k == K::Banner || k == K::FloatIcon;
}

} // namespace

// These names are sent as the "type" of each answer, so changing one changes what the receiver of
// the callbacks sees.
const char* DesktopSdk::kindName(CardKind kind) {
    switch (kind) {
    case CardKind::Interstitial: return "interstitial";
    case CardKind::Reward: return "reward";
    case CardKind::Patch: return "patch";
    case CardKind::Banner: return "banner";
    case CardKind::FloatIcon: return "floatIcon";
    }
    return "";
}

// The generator takes its seed from the member, as the parameter has been moved from by then; this
// needs settings_ to be declared before random_. The same seed repeats the same sequence of fills.
DesktopSdk::DesktopSdk(SdkSettings settings, Log& log, Send send, std::function<void()> quit)
    : settings_(std::move(settings)), log_(log), send_(std::move(send)), quit_(std::move(quit)),
      random_(settings_.seed) {}

// Only "getChannel" returns a value; everything else gives an empty string, and news about cards
// comes through the callbacks. An unknown method is logged as a warning and otherwise ignored.
std::string DesktopSdk::call(const std::string& method, const NativeArgs& args) {
    log_.info(describe(method, args));
    if (method == "getChannel") return settings_.channel;
    if (auto it = adMethods().find(method); it != adMethods().end()) {
        const int* param = intArg(args, 0);
        // A call without an int acts on number 0, for showing and closing alike.
        int p = param ? *param : 0;
        if (it->second.verb == Verb::Show) show(it->second.kind, p);
        else close(it->second.kind, p);
        return {};
    }
    if (isInitMethod(method)) {
        if (const int* param = intArg(args, 0)) initialised_.push_back(*param);
        return {};
    }
    if (method == "showToast") {
        const std::string* text = textArg(args);
        toasts_.push_back({text ? *text : std::string(), settings_.toastSeconds});
        return {};
    }
    if (method == "showPrivacyDialog") {
        const int* type = intArg(args, 0);
        openDialog({DialogKind::Privacy, type ? *type : 0});
        return {};
    }
    if (method == "onQuitGame") {
        // The back key again on an open quit confirmation dismisses it, as on a phone.
        if (!dialogs_.empty() && dialogs_.back().kind == DialogKind::Quit) dialogs_.pop_back();
        else openDialog({DialogKind::Quit, 0});
        return {};
    }
    if (!isLoggedOnly(method)) log_.warning("sdk: no method '" + method + "'");
    return {};
}

bool DesktopSdk::initialised(int param) const {
    return std::find(initialised_.begin(), initialised_.end(), param) != initialised_.end();
}

// Adds a card that is not visible yet; showing or failing is left to advance(). At most one card
// exists per kind and number, which lets close() stop at its first match.
void DesktopSdk::show(CardKind kind, int param) {
    for (auto& c : cards_) {
        if (c.kind != kind || c.param != param) continue;
        // A strip or patch that is already up stays as it is; a second
        // video or interstitial of the same placement cannot start.
        if (!persistent(kind)) answer("onAdFailed", Card{kind, param}, "already showing");
        return;
    }
    std::uniform_real_distribution<double> roll(0.0, 1.0);
    // The outcome is drawn once, at the request. A rate of 1 or more fills without using up a
    // random number, and a rate of 0 cannot fill, as the roll is at least 0.
    bool filled = settings_.fillRate >= 1.0 || roll(random_) < settings_.fillRate;
    cards_.push_back(Card{kind, param, filled});
}

void DesktopSdk::close(CardKind kind, int param) {
    for (size_t i = 0; i < cards_.size(); ++i)
        if (cards_[i].kind == kind && cards_[i].param == param) {
            closeAt(i);
            return;
        }
}

// The card is copied because the answer needs it after the erase. A card closed before it was
// shown leaves without an answer, since no "onAdShow" was sent for it either.
void DesktopSdk::closeAt(size_t index) {
    Card card = cards_[index];
    cards_.erase(cards_.begin() + long(index));
    if (card.shown) answer("onAdClose", card, "closed");
}

// The number travels as text, for example {"msg":"closed","param":"3","type":"banner"}.
void DesktopSdk::answer(const char* callback, const Card& card, const std::string& msg) {
    nlohmann::json j = {{"type", kindName(card.kind)}, {"param", std::to_string(card.param)}, {"msg", msg}};
    send_(callback, j.dump());
}

// Each kind of dialog is open at most once: a repeat replaces the open one in its place in the
// stack, without raising it to the top.
void DesktopSdk::openDialog(Dialog d) {
    for (auto& open : dialogs_)
        if (open.kind == d.kind) {
            open = d;
            return;
        }
    dialogs_.push_back(d);
}

// Tells whether the player or the automatic close may end the card. Patches, banners and float
// icons give false and go only by a close call.
bool DesktopSdk::closeable(const Card& card) const {
    if (!card.shown) return false;
    if (card.kind == CardKind::Interstitial) return card.shownFor >= settings_.closeDelay;
    if (card.kind == CardKind::Reward) return card.completed;
    return false;
}

float DesktopSdk::rewardLeft(const Card& card) const {
    return card.completed ? 0.f : std::max(0.f, settings_.rewardSeconds - card.shownFor);
}

// Moves toasts and cards on by real time. Each card makes at most one step per call from waiting
// to shown, and its shown time starts to grow with the following call.
void DesktopSdk::advance(float realSeconds) {
    for (auto& t : toasts_) t.left -= realSeconds;
    std::erase_if(toasts_, [](const Toast& t) { return t.left <= 0.f; });

    // A configured delay of 0 or more wins. Otherwise an unattended run closes cards as soon as
    // they may close, and -1 leaves them to the player.
    const float autoClose = settings_.autoClose >= 0.f ? settings_.autoClose : unattended_ ? 0.f : -1.f;
    for (size_t i = 0; i < cards_.size();) {
        Card& c = cards_[i];
        c.age += realSeconds;
        if (!c.filled) {
            if (c.age >= settings_.failDelay) {
                // Copied before the erase, which ends the reference. The index stays put
                // afterwards because the next card has moved into this place.
                Card gone = c;
                cards_.erase(cards_.begin() + long(i));
                answer("onAdFailed", gone, "no fill");
                continue;
            }
        } else if (!c.shown) {
            if (c.age >= settings_.showDelay) {
                c.shown = true;
                answer("onAdShow", c, "shown");
            }
        } else {
            c.shownFor += realSeconds;
            // The completed flag makes the reward answer go out once, and it comes before any
            // closing answer because closeable() waits for the flag.
            if (c.kind == CardKind::Reward && !c.completed && c.shownFor >= settings_.rewardSeconds) {
                c.completed = true;
                answer("onAdComplete", c, "reward");
            }
        }
        if (closeable(c) && autoClose >= 0.f) {
            float readyAt = c.kind == CardKind::Reward ? settings_.rewardSeconds : settings_.closeDelay;
            // With a close delay of 5 and an automatic close of 2, an interstitial goes once it
            // has been shown for 7 seconds.
            if (c.shownFor >= readyAt + autoClose) {
                closeAt(i);
                continue;
            }
        }
        ++i;
    }
}

// Returns whether the press was used up. An open dialog takes every press, so cards are asked only
// when there is none.
bool DesktopSdk::press(glm::vec2 position, glm::vec2 screen) {
    return pressDialog(position, screen) || pressCard(position, screen);
}

// A card still waiting to be shown does not count, so the game keeps its input until the card is
// really up.
bool DesktopSdk::fullScreen(const Card& card) {
    return card.shown && (card.kind == CardKind::Interstitial || card.kind == CardKind::Reward);
}

bool DesktopSdk::modal() const {
    return !dialogs_.empty() || std::any_of(cards_.begin(), cards_.end(), fullScreen);
}

// Closes the topmost full-screen card if its time has come; during the countdown the key is used
// up without effect. Dialogs are not looked at, so with only a dialog open the result is false.
bool DesktopSdk::back() {
    for (size_t n = cards_.size(); n-- > 0;) {
        if (!fullScreen(cards_[n])) continue;
        if (closeable(cards_[n])) closeAt(n);
        return true;
    }
    return false;
}

bool DesktopSdk::pressDialog(glm::vec2 position, glm::vec2 screen) {
    if (dialogs_.empty()) return false;
    // Copied, because the dialog is popped before its kind is tested. Button 0 of the quit dialog
    // confirms; any other button just closes its dialog.
    Dialog top = dialogs_.back();
    for (int i = 0; i < dialogButtonCount(top); ++i) {
        if (!dialogButtonRect(top, i, screen).contains(position)) continue;
        dialogs_.pop_back();
        if (top.kind == DialogKind::Quit && i == 0) {
            log_.info("sdk: quit confirmed");
            if (quit_) quit_();
        }
        return true;
    }
    // A modal dialog swallows presses elsewhere on the screen.
    return true;
}

bool DesktopSdk::pressCard(glm::vec2 position, glm::vec2 screen) {
    // Topmost first: the order of drawing is the order of the list.
    for (size_t n = cards_.size(); n-- > 0;) {
        const Card& c = cards_[n];
        if (!c.shown) continue;
        // The corner lies inside the card, so it is tested before the body; otherwise a press on
        // it would be reported as a click on the ad.
        if (fullScreen(c) && closeRect(c.kind, screen).contains(position)) {
            // Before the moment the corner shows a countdown and takes no press.
            if (closeable(c)) closeAt(n);
            return true;
        }
        // A press beside this card goes on to the ones beneath it. A click is answered but leaves
        // the card up.
        if (!cardRect(c.kind, screen).contains(position)) continue;
        answer("onAdClick", c, "clicked");
        return true;
    }
    return false;
}

// Positions are fractions of the screen, with y growing upwards. The float icon takes both sides
// from the height, which keeps it square on any screen shape.
DesktopSdk::Rect DesktopSdk::cardRect(CardKind kind, glm::vec2 s) {
    switch (kind) {
    case CardKind::Interstitial:
    case CardKind::Reward: return {s.x * 0.15f, s.y * 0.15f, s.x * 0.7f, s.y * 0.7f};
    case CardKind::Patch: return {s.x * 0.3f, s.y * 0.1f, s.x * 0.4f, s.y * 0.3f};
    // Between the steering wheel and the gear button, so it hides no control.
    case CardKind::Banner: return {s.x * 0.30f, 0.f, s.x * 0.34f, s.y * 0.08f};
    case CardKind::FloatIcon: return {s.x * 0.02f, s.y * 0.55f, s.y * 0.12f, s.y * 0.12f};
    }
    return {};
}

// The top right corner of the card, with a margin of a fifth of the button's size. At 1280 x 720
// the button is 57.6 wide and sits 11.5 from both edges.
DesktopSdk::Rect DesktopSdk::closeRect(CardKind kind, glm::vec2 s) {
    Rect card = cardRect(kind, s);
    float size = s.y * 0.08f;
    return {card.x + card.w - size * 1.2f, card.y + card.h - size * 1.2f, size, size};
}

DesktopSdk::Rect DesktopSdk::toastRect(size_t n, const std::string& text, glm::vec2 s) {
    const float size = toastTextSize(s), h = size * 1.8f;
    // Glyphs run about half a size wide; a long text is cut at most of the screen's width.
    const float w = std::min(s.x * 0.8f, float(text.size()) * size * 0.55f + size * 2.f);
    // The first toast has its top edge at 0.8 of the height and later ones go below it. Steps of
    // 2.2 text sizes against a height of 1.8 leave a gap of 0.4.
    return {(s.x - w) / 2.f, s.y * 0.8f - h - float(n) * size * 2.2f, w, h};
}

// A dialog is shaped as the game's panels (640 x 420), tall enough that its
// buttons stay a thumb's width on a phone.
DesktopSdk::Rect DesktopSdk::dialogRect(glm::vec2 s) {
    // At 1280 x 720 the panel is 432 high and about 658 wide. On a narrow screen the 0.9 limit
    // takes over and the panel loses its usual proportions.
    const float h = s.y * 0.6f, w = std::min(s.x * 0.9f, h * 640.f / 420.f);
    return {(s.x - w) / 2.f, (s.y - h) / 2.f, w, h};
}

// Buttons sit in the panel's lower part, where the game's dialogs put theirs.
DesktopSdk::Rect DesktopSdk::dialogButtonRect(const Dialog& dialog, int i, glm::vec2 s) {
    const Rect d = dialogRect(s);
    const float w = d.w * 0.4f, h = d.h * 0.23f;
    // A single button sits in the middle. Two have their centres 0.468 of the panel's width apart
    // and are 0.4 wide, so they do not overlap.
    const float side = dialogButtonCount(dialog) == 1 ? 0.f : i == 0 ? -0.234f : 0.234f;
    const float cx = d.x + d.w * (0.5f + side), cy = d.y + d.h * (0.5f - 0.262f);
    return {cx - w / 2.f, cy - h / 2.f, w, h};
}

} // namespace eng
