#pragma once
#include "monetisation/DateTime.h"
#include "platform/core/Behaviour.h"
#include "platform/core/SceneObject.h"
#include "platform/render/UiText.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace eng {
template <class T> class TypeBuilder;
}

// The free-cash offer: a button opens a dialog whose watch-now button takes
// the offer; then the button hides for a 3-minute countdown whose start is
// kept in the key "Time" (encoded date-time as decimal text), so it runs on
// across scenes and restarts. The wall clock says how far the countdown had
// run when a screen opens (none, when it reads earlier than the start);
// from then on a clock that only runs forward counts, so that setting the
// device's clock back neither locks the offer for longer nor shows more
// than the countdown's length.
class FreeCashScript : public eng::Behaviour {
public:
    DateTime oldTime;
    DateTime currentTime;
    TimeSpan difference;
    eng::ObjectRef FreeCashDialog;
    eng::ObjectRef FreeCashButton;
    eng::Ref<eng::UiText> RemainingTime;
    int64_t temp = 0;

    static void describe(eng::TypeBuilder<FreeCashScript>& t);

    void start() override;
    void update() override;

    // Bound to the screen's buttons.
    void showDialogButton();
    void crossButton();
    void WatchNowButton();

    void showAd();
    void StartTimer();
    void calculateTime();

    static constexpr int64_t kCountdownMinutes = 3;
    // A decimal 64-bit integer with optional sign and surrounding white space.
    static std::optional<int64_t> parseInt64(const std::string& text);

private:
    void setActive(eng::ObjectRef& o, bool active);
    TimeSpan elapsed();

    void setRemaining(const std::string& text);

    std::optional<std::chrono::steady_clock::time_point> counting_; // when this screen began counting
    TimeSpan elapsedThen_;                                          // the countdown's elapsed time then
};
