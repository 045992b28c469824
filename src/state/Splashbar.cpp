/*
 * Ends the splash by timer, tap or completed download, whichever the content progress allows. Each
 * frame update reads that progress: below 1 it draws the share on the bar, and at 1 it leaves if
 * the splash is due or a download was seen earlier. The timer and a tap both set the same flag, so
 * neither opens the menu before the files are in.
 */
#include "state/Splashbar.h"

#include "platform/core/Runtime.h"
#include "platform/core/TypeBuilder.h"
#include "platform/device/Device.h"
#include "platform/input/Input.h"
#include "platform/tween/Animation.h"

ENG_REGISTER_COMPONENT(Splashbar, "Splashbar");

void Splashbar::describe(eng::TypeBuilder<Splashbar>& t) {
    t.field("enabled", &Splashbar::enabled).op("splash", &Splashbar::splash);
}

void Splashbar::start() {
    invoke("splash", kSplashSeconds);
}

void Splashbar::update() {
    const float share = device().contentProgress();
    if (share < 1.f) showFetching(share);
    // A tap skips the splash; the menu does not take its release as a press.
    eng::Input& in = runtime().service<eng::Input>();
    for (const eng::Touch& t : in.touches())
        if (t.phase == eng::TouchPhase::Began) {
            due_ = true;
            in.claimPointer(t.fingerId);
        }
    // The mouse is looked at only when no finger is down, so a touch is not handled a second time
    // as a click.
    if (in.touchCount() == 0 && in.mouseButtonDown(0)) {
        due_ = true;
        in.claimPointer(eng::Input::kPrimary);
    }
    if (share >= 1.f && (due_ || fetching_)) leave();
}

void Splashbar::splash() {
    due_ = true;
    if (device().contentProgress() >= 1.f) leave();
}

void Splashbar::showFetching(float share) {
    // The bar shows the files' progress in place of its own timed fill.
    if (!fetching_) {
        fetching_ = true;
        if (auto* progress = runtime().findAny("Progress"))
            if (auto* animation = progress->getComponent<eng::Animation>()) animation->enabled = false;
        if (auto* bar = runtime().findAny("Progress/bar")) bar->setActive(true);
    }
    if (auto* fill = runtime().findAny("Progress/bar/fill")) {
        glm::vec3 scale = fill->transform().localScale();
        scale.x = share;
        fill->transform().setLocalScale(scale);
    }
}

void Splashbar::leave() {
    // update can come here again on later frames, and the timer may still fire after a tap; the
    // flag keeps the load to one request.
    if (left_) return;
    left_ = true;
    runtime().requestLoad("Main Menu");
}
