#include "platform/posix/signals.h"

#include <csignal>

namespace tidepool::posix {

namespace {

// The one piece of state shared with the signal handlers; nothing else may touch it.
volatile std::sig_atomic_t interrupts_noted = 0;
volatile std::sig_atomic_t terminate_noted = 0;

extern "C" void onInterrupt(int) {
    if (interrupts_noted != 0) {
        // The first one has not been taken yet, or it has and the user asks again: the
        // second SIGINT ends the process with the signal's default action.
        std::signal(SIGINT, SIG_DFL);
        std::raise(SIGINT);
        return;
    }
    interrupts_noted = 1;
}

extern "C" void onTerminate(int) {
    terminate_noted = 1;
}

} // namespace

SignalWatch::SignalWatch() {
    interrupts_noted = 0;
    terminate_noted = 0;
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;

    sigaction(SIGINT, nullptr, &previous_int_);
    int_installed_ = previous_int_.sa_handler != SIG_IGN;
    if (int_installed_) {
        action.sa_handler = onInterrupt;
        sigaction(SIGINT, &action, nullptr);
    }
    action.sa_handler = onTerminate;
    sigaction(SIGTERM, &action, &previous_term_);
}

SignalWatch::~SignalWatch() {
    if (int_installed_) {
        sigaction(SIGINT, &previous_int_, nullptr);
    }
    sigaction(SIGTERM, &previous_term_, nullptr);
}

bool SignalWatch::takeInterrupt() {
    // A taken interrupt stays counted, so that the next SIGINT ends the process at once.
    if (interrupts_noted == 1) {
        interrupts_noted = 2;
        return true;
    }
    return false;
}

bool SignalWatch::terminateRequested() const {
    return terminate_noted != 0;
}

} // namespace tidepool::posix
