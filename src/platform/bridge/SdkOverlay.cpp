/*
 * Turns the state of a DesktopSdk into boxes, pictures and text on a ScreenDraw, and keeps nothing
 * between frames. Rectangles come from DesktopSdk's static layout functions in bottom-left pixels;
 * one Painter per draw flips them and gives each call its own depth. The order of calls is
 * therefore the stacking order: cards by kind, then toasts, then dialogs.
 */
#include "platform/bridge/SdkOverlay.h"

#include "platform/render/ScreenDraw.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace eng {

namespace {

using Rect = DesktopSdk::Rect;
using Kind = DesktopSdk::CardKind;

const glm::vec4 kDim{0.f, 0.f, 0.f, 0.55f};
const glm::vec4 kPanel{0.13f, 0.15f, 0.2f, 0.97f};
const glm::vec4 kAccent{0.98f, 0.72f, 0.15f, 1.f};
const glm::vec4 kText{0.95f, 0.95f, 0.95f, 1.f};
const glm::vec4 kMuted{0.7f, 0.72f, 0.78f, 1.f};
const glm::vec4 kButton{0.25f, 0.5f, 0.85f, 1.f};

// Draws in the SDK's bottom-left pixels onto the top-left drawing surface.
class Painter {
public:
    Painter(ScreenDraw& out, glm::vec2 screen) : out_(out), screen_(screen) {}
    void box(Rect r, glm::vec4 colour) { out_.drawTexture("", flip(r), 0.f, {0.f, 0.f}, depth(), colour); }
    void picture(const std::string& path, Rect r) { out_.drawTexture(path, flip(r), 0.f, {0.f, 0.f}, depth()); }
    // Text from the top-left corner of the rectangle, inset a little.
    void text(const std::string& s, Rect r, float size, glm::vec4 colour = kText) {
        float pad = size * 0.4f;
        // Only the height shrinks, because y is the bottom edge: at size 50 the pad is 20, so the
        // top edge drops by 20 and the text starts there.
        Rect in{r.x + pad, r.y, r.w - 2 * pad, r.h - pad};
        out_.drawText(s, flip(in), int(size), colour, depth());
    }
    void centred(const std::string& s, Rect r, float size, glm::vec4 colour = kText) {
        out_.drawText(s, flip(r), int(size), colour, depth(), TextAnchor::MiddleCenter);
    }

private:
    // The top edge sits at y + h from the bottom: on a screen 1000 high, y 100 and h 200 give a
    // top of 700.
    DrawRect flip(Rect r) const { return {r.x, screen_.y - r.y - r.h, r.w, r.h}; }
    // Later calls lie over earlier ones.
    float depth() { return SdkOverlay::kDepth - float(++layer_) * 0.01f; }
    ScreenDraw& out_;
    glm::vec2 screen_;
    // Shared by all calls of one draw; a second Painter would start again at the same depths. Near
    // 10000 a float still resolves about 0.001, so steps of 0.01 stay distinct.
    int layer_ = 0;
};

// Rounds up, so 1.2 reads "2" and "0" appears only when no time is left; negative input also gives
// "0". The clamp works in double because a float would round the largest int up to 2147483648,
// which the cast could not hold.
std::string seconds(float s) {
    // Any countdown too long for a whole number shows as the longest one.
    double whole = std::ceil(std::clamp(double(s), 0.0, double(std::numeric_limits<int>::max())));
    return std::to_string(int(whole));
}

void drawCard(Painter& p, const DesktopSdk& sdk, const DesktopSdk::Card& c, glm::vec2 screen) {
    Rect r = DesktopSdk::cardRect(c.kind, screen);
    float big = screen.y * 0.05f, small = screen.y * 0.03f;
    std::string placement = "placement " + std::to_string(c.param);
    switch (c.kind) {
    case Kind::Interstitial:
    case Kind::Reward: {
        p.box({0, 0, screen.x, screen.y}, kDim);
        p.box(r, kPanel);
        p.box({r.x, r.y + r.h - big * 1.6f, r.w, big * 1.6f}, kAccent);
        bool reward = c.kind == Kind::Reward;
        p.text(reward ? "Rewarded video" : "Advertisement", {r.x, r.y, r.w, r.h - big * 0.3f}, big, kPanel);
        p.centred(reward ? "Watch to the end to earn your reward" : "A game you might enjoy", r, big);
        // Text hangs from the top of its rectangle, so a low rectangle at the panel's foot puts
        // the placement in the bottom corner.
        p.text(placement, {r.x, r.y, r.w, small * 2.f}, small, kMuted);
        Rect close = DesktopSdk::closeRect(c.kind, screen);
        std::string corner;
        // The corner holds the X only while closeable() agrees, otherwise a countdown: with a
        // closeDelay of 2 and 0.5 seconds shown, 1.5 remain and it reads "2".
        if (sdk.closeable(c)) corner = "X";
        else if (reward) corner = seconds(sdk.rewardLeft(c));
        else corner = seconds(sdk.settings().closeDelay - c.shownFor);
        p.box(close, sdk.closeable(c) ? kText : kMuted);
        p.centred(corner, close, close.h * 0.6f, kPanel);
        if (reward) {
            // Share of the video already played: 2 seconds left of 5 fill 0.6 of the width. A
            // length of zero would divide by zero, so it counts as fully played.
            float done =
                sdk.settings().rewardSeconds > 0 ? 1.f - sdk.rewardLeft(c) / sdk.settings().rewardSeconds : 1.f;
            p.box({r.x, r.y, r.w * done, small * 0.4f}, kAccent);
        }
        break;
    }
    case Kind::Patch:
        p.box(r, kPanel);
        p.box({r.x, r.y + r.h - small * 1.5f, r.w, small * 1.5f}, kAccent);
        p.text("Sponsored", r, small, kPanel);
        p.centred("Try our next game!", r, big * 0.8f);
        p.text(placement, {r.x, r.y, r.w, small * 2.f}, small, kMuted);
        break;
    case Kind::Banner:
        p.box(r, kAccent);
        p.centred("Banner advertisement - " + placement, r, small, kPanel);
        break;
    case Kind::FloatIcon:
        p.box(r, kAccent);
        p.centred("AD", r, r.h * 0.4f, kPanel);
        break;
    }
}

// The panel and the buttons of a dialog: the look's pictures where it names them.
void drawDialog(Painter& p, const DesktopSdk::Dialog& d, glm::vec2 screen, const SdkDialogLook& look) {
    p.box({0, 0, screen.x, screen.y}, kDim);
    Rect r = DesktopSdk::dialogRect(screen);
    const bool quit = d.kind == DesktopSdk::DialogKind::Quit;
    // The type matters only for privacy dialogs, where any value but 0 selects the age-rating
    // notice.
    const std::string& panel = quit ? look.quitPanel : d.type == 0 ? look.privacyPanel : look.ageRatingPanel;
    if (!panel.empty()) {
        p.picture(panel, r);
    } else {
        float big = screen.y * 0.045f, small = screen.y * 0.03f;
        p.box(r, kPanel);
        std::string title = quit ? "Quit Trundlo?" : d.type == 0 ? "Privacy agreement" : "Age rating notice";
        std::string body = quit          ? "Your progress is saved."
                           : d.type == 0 ? "We store your progress on this device only."
                                         : "Suitable for players aged 8 and over.";
        p.text(title, {r.x, r.y, r.w, r.h - big * 0.5f}, big);
        p.text(body, {r.x, r.y, r.w, r.h - big * 2.5f}, small, kMuted);
    }
    const char* labels[] = {quit ? "Yes" : "OK", "No"};
    // Indexed like dialogButtonRect, so drawing and presses agree; the second entry is reached
    // only for Quit, which has two buttons. Each button falls back to a flat box on its own,
    // whatever the panel does.
    const std::string* pictures[] = {quit ? &look.yesButton : &look.okButton, &look.noButton};
    for (int i = 0; i < DesktopSdk::dialogButtonCount(d); ++i) {
        Rect b = DesktopSdk::dialogButtonRect(d, i, screen);
        if (!pictures[i]->empty()) {
            p.picture(*pictures[i], b);
            continue;
        }
        p.box(b, kButton);
        p.centred(labels[i], b, b.h * 0.45f);
    }
}

} // namespace

void SdkOverlay::draw(const DesktopSdk& sdk, glm::vec2 screen, ScreenDraw& out, const SdkDialogLook& look) {
    Painter p(out, screen);
    // Strips and icons under cards, cards under toasts and dialogs.
    for (Kind k : {Kind::Banner, Kind::FloatIcon, Kind::Patch, Kind::Interstitial, Kind::Reward})
        for (auto& c : sdk.cards())
            if (c.kind == k && c.shown) drawCard(p, sdk, c, screen);
    for (size_t n = 0; n < sdk.toasts().size(); ++n) {
        const std::string& text = sdk.toasts()[n].text;
        Rect r = DesktopSdk::toastRect(n, text, screen);
        p.box(r, {0.f, 0.f, 0.f, 0.8f});
        p.centred(text, r, DesktopSdk::toastTextSize(screen));
    }
    // Each dialog dims the whole screen again, so a later one also darkens those before it.
    for (auto& d : sdk.dialogs()) drawDialog(p, d, screen, look);
}

} // namespace eng
