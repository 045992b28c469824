/*
 * The handler just stores the signal's number, which received() hands to whoever polls it.
 */
#include "app/StopSignal.h"

#include <csignal>

namespace app {

namespace {
volatile std::sig_atomic_t stopSignal = 0;

extern "C" void onStop(int sig) {
    stopSignal = sig;
}
} // namespace

void StopSignal::install() {
    struct sigaction action {};
    action.sa_handler = onStop;
    // Lets many interrupted system calls resume instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

int StopSignal::received() {
    return stopSignal;
}

} // namespace app
