#include "state/Splashbar.h"

#include "platform/core/Runtime.h"
#include "platform/core/TypeBuilder.h"

ENG_REGISTER_COMPONENT(Splashbar, "Splashbar");

void Splashbar::describe(eng::TypeBuilder<Splashbar>& t) {
    t.field("enabled", &Splashbar::enabled).op("splash", &Splashbar::splash);
}

void Splashbar::start() {
    invoke("splash", kSplashSeconds);
}

void Splashbar::splash() {
    runtime().requestLoad("Main Menu");
}
