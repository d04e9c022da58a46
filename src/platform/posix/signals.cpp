#include "platform/posix/signals.h"

#include "platform/posix/held_names.h"
#include "platform/posix/terminal.h"

#include <csignal>

namespace tidepool::posix {

namespace {

// The one piece of state shared with the signal handlers; nothing else may touch it.
volatile std::sig_atomic_t interrupts_noted = 0;
volatile std::sig_atomic_t end_noted = 0;

extern "C" void onInterrupt(int) {
    if (interrupts_noted != 0) {
        // The first one has not been taken yet, or it has and the user asks again: the
        // second SIGINT ends the process with the signal's default action.
        removeHeldNamesNow();
        restoreTerminalNow();
        std::signal(SIGINT, SIG_DFL);
        std::raise(SIGINT);
        return;
    }
    interrupts_noted = 1;
}

/// A signal that ends the process at once by its default action (SIGQUIT, SIGUSR1, ...):
/// the files only the run's end would remove go first, then the signal does as it would.
extern "C" void onFatal(int number) {
    removeHeldNamesNow();
    restoreTerminalNow();
    std::signal(number, SIG_DFL);
    std::raise(number); // delivered as the handler returns
}

extern "C" void onEnd(int) {
    end_noted = 1;
}

} // namespace

SignalWatch::SignalWatch(Interrupt interrupt) {
    interrupts_noted = 0;
    end_noted = 0;
    const struct {
        int number;
        void (*handler)(int);
        bool unless_ignored;
    } plan[watched_count] = {
        {SIGINT, interrupt == Interrupt::isBreak ? onInterrupt : onEnd, true},
        {SIGTERM, onEnd, false},
        {SIGHUP, onEnd, true},
        {SIGPIPE, SIG_IGN, false},
        {SIGXFSZ, SIG_IGN, false},
        {SIGQUIT, onFatal, true},
        {SIGUSR1, onFatal, true},
        {SIGUSR2, onFatal, true},
        {SIGALRM, onFatal, true},
        {SIGVTALRM, onFatal, true},
        {SIGPROF, onFatal, true},
        {SIGXCPU, onFatal, true},
        {SIGIO, onFatal, true},
        {SIGPWR, onFatal, true},
    };
    for (int i = 0; i < watched_count; ++i) {
        Saved& saved = saved_[i];
        saved.number = plan[i].number;
        sigaction(saved.number, nullptr, &saved.action);
        saved.installed = !(plan[i].unless_ignored && saved.action.sa_handler == SIG_IGN);
        if (saved.installed) {
            struct sigaction action {};
            sigemptyset(&action.sa_mask);
            action.sa_flags = SA_RESTART;
            action.sa_handler = plan[i].handler;
            sigaction(saved.number, &action, nullptr);
        }
    }
}

SignalWatch::~SignalWatch() {
    for (const Saved& saved : saved_) {
        if (saved.installed) {
            sigaction(saved.number, &saved.action, nullptr);
        }
    }
}

bool SignalWatch::takeInterrupt() {
    // A taken interrupt stays counted, so that the next SIGINT ends the process at once.
    if (interrupts_noted == 1) {
        interrupts_noted = 2;
        return true;
    }
    return false;
}

bool SignalWatch::endRequested() const {
    return end_noted != 0;
}

} // namespace tidepool::posix
