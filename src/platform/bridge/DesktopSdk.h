#pragma once
#include "platform/bridge/NativeObject.h"
#include "platform/bridge/SdkSettings.h"

#include <functional>
#include <glm/vec2.hpp>
#include <random>
#include <string>
#include <vector>

namespace eng {

class Log;

// The desktop stand-in of the native SDK behind the game's activity: it
// answers the activity's methods, decides what a player would see for each
// advertisement call and when it answers, and sends the answers as JSON
// callbacks. It does not draw: SdkOverlay draws its state. Time is real
// (unscaled) time, given through advance(); presses come through press().
class DesktopSdk : public NativeObject {
public:
    enum class CardKind { Interstitial, Reward, Patch, Banner, FloatIcon };
    struct Card {
        CardKind kind;
        int param = 0;
        bool filled = true;
        bool shown = false;
        bool completed = false; // a rewarded video played to its end
        float age = 0.f;        // since the request
        float shownFor = 0.f;   // since it appeared
    };
    enum class DialogKind { Privacy, Quit };
    struct Dialog {
        DialogKind kind;
        int type = 0; // privacy: 0 the agreement, else the age-rating notice
    };
    struct Toast {
        std::string text;
        float left = 0.f;
    };
    // A rectangle in screen pixels, origin bottom left.
    struct Rect {
        float x = 0, y = 0, w = 0, h = 0;
        bool contains(glm::vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
    };

    using Send = std::function<void(const std::string& callback, const std::string& json)>;
    DesktopSdk(SdkSettings settings, Log& log, Send send, std::function<void()> quit);

    std::string call(const std::string& method, const NativeArgs& args = {}) override;

    void advance(float realSeconds);
    // With nobody to see or close them (a run without a screen), cards
    // close themselves as soon as they may be closed, unless the settings
    // say otherwise.
    void setUnattended(bool unattended) { unattended_ = unattended; }
    // A press of the player at a screen position; true when it landed on
    // something of the SDK's (the game should not see it then).
    bool press(glm::vec2 position, glm::vec2 screen);
    // The back key: closes the topmost full-screen card once its close
    // button shows. True while such a card is up (the game should not see
    // the key then), whether or not it could close.
    bool back();
    // A dialog or a full-screen card is up: the game under it gets no pointer input.
    bool modal() const;

    const std::vector<Card>& cards() const { return cards_; }
    const std::vector<Dialog>& dialogs() const { return dialogs_; }
    const std::vector<Toast>& toasts() const { return toasts_; }
    const SdkSettings& settings() const { return settings_; }
    bool initialised(int param) const;
    // Whether the player may close the card now.
    bool closeable(const Card& card) const;
    // Seconds of video left; 0 once played.
    float rewardLeft(const Card& card) const;

    // Layout shared by drawing and hit tests.
    static Rect cardRect(CardKind kind, glm::vec2 screen);
    static Rect closeRect(CardKind kind, glm::vec2 screen);
    static Rect dialogRect(glm::vec2 screen);
    // Toast n (0 the oldest): under the top row of a screen's buttons,
    // centred, clear of the bottom row where the screens' main buttons sit.
    static Rect toastRect(size_t n, const std::string& text, glm::vec2 screen);
    static float toastTextSize(glm::vec2 screen) { return screen.y * 0.035f; }
    // Button i of a dialog (privacy: 0 OK; quit: 0 yes, 1 no).
    static Rect dialogButtonRect(const Dialog& dialog, int i, glm::vec2 screen);
    static int dialogButtonCount(const Dialog& dialog) { return dialog.kind == DialogKind::Quit ? 2 : 1; }
    static const char* kindName(CardKind kind);

private:
    void show(CardKind kind, int param);
    void close(CardKind kind, int param);
    void closeAt(size_t index);
    void answer(const char* callback, const Card& card, const std::string& msg);
    void openDialog(Dialog d);
    bool pressDialog(glm::vec2 position, glm::vec2 screen);
    bool pressCard(glm::vec2 position, glm::vec2 screen);
    static bool fullScreen(const Card& card);

    SdkSettings settings_;
    Log& log_;
    Send send_;
    std::function<void()> quit_;
    std::mt19937_64 random_;
    std::vector<Card> cards_;
    std::vector<Dialog> dialogs_;
    std::vector<Toast> toasts_;
    std::vector<int> initialised_;
    bool unattended_ = false;
};

} // namespace eng
