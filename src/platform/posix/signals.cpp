#include "platform/os/signals.h"
#include "platform/os/terminal.h"

#include "platform/posix/held_names.h"

#include <signal.h>

#include <csignal>

namespace tidepool::os {

namespace {

// The one piece of state shared with the signal handlers; nothing else may touch it.
volatile std::sig_atomic_t interrupts_noted = 0;
volatile std::sig_atomic_t end_noted = 0;

extern "C" void onInterrupt(int) {
    if (interrupts_noted != 0) {
        // The first one has not been taken yet, or it has and the user asks again: the
        // second SIGINT ends the process with the signal's default action.
        posix::removeHeldNamesNow();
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
    posix::removeHeldNamesNow();
    restoreTerminalNow();
    std::signal(number, SIG_DFL);
    std::raise(number); // delivered as the handler returns
}

extern "C" void onEnd(int) {
    end_noted = 1;
}

constexpr int watched_count = 14;

} // namespace

struct SignalWatch::Saved {
    struct Entry {
        int number;
        struct sigaction action;
        bool installed;
    };
    Entry entries[watched_count]{};
};

SignalWatch::SignalWatch(Interrupt interrupt) : saved_(std::make_unique<Saved>()) {
    interrupts_noted = 0;
    end_noted = 0;
    /// When a handler is put in: always, unless the signal is ignored (a background job's
    /// SIGINT, SIGHUP under nohup), or only where the default action stands (a profiler's
    /// SIGPROF stays the profiler's).
    enum class When { always, unless_ignored, at_default };
    const struct {
        int number;
        void (*handler)(int);
        When when;
    } plan[watched_count] = {
        {SIGINT, interrupt == Interrupt::isBreak ? onInterrupt : onEnd, When::unless_ignored},
        {SIGTERM, onEnd, When::always},
        {SIGHUP, onEnd, When::unless_ignored},
        {SIGPIPE, SIG_IGN, When::always},
        {SIGXFSZ, SIG_IGN, When::always},
        {SIGQUIT, onFatal, When::at_default},
        {SIGUSR1, onFatal, When::at_default},
        {SIGUSR2, onFatal, When::at_default},
        {SIGALRM, onFatal, When::at_default},
        {SIGVTALRM, onFatal, When::at_default},
        {SIGPROF, onFatal, When::at_default},
        {SIGXCPU, onFatal, When::at_default},
        {SIGIO, onFatal, When::at_default},
        {SIGPWR, onFatal, When::at_default},
    };
    for (int i = 0; i < watched_count; ++i) {
        Saved::Entry& saved = saved_->entries[i];
        saved.number = plan[i].number;
        sigaction(saved.number, nullptr, &saved.action);
        const auto standing = saved.action.sa_handler;
        saved.installed = plan[i].when == When::always ||
                          (plan[i].when == When::unless_ignored && standing != SIG_IGN) ||
                          (plan[i].when == When::at_default && standing == SIG_DFL &&
                           (saved.action.sa_flags & SA_SIGINFO) == 0);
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
    for (const Saved::Entry& saved : saved_->entries) {
        if (saved.installed) {
            sigaction(saved.number, &saved.action, nullptr);
        }
    }
}

struct EndsRemovingHeldNames::Saved {
    static constexpr int taken_count = 12;
    struct Entry {
        int number;
        struct sigaction action;
        bool installed;
    };
    Entry entries[taken_count]{};
};

EndsRemovingHeldNames::EndsRemovingHeldNames() : saved_(std::make_unique<Saved>()) {
    constexpr int numbers[Saved::taken_count] = {SIGINT,  SIGTERM, SIGHUP,  SIGQUIT,
                                                 SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM,
                                                 SIGPROF, SIGXCPU, SIGIO,   SIGPWR};
    for (int i = 0; i < Saved::taken_count; ++i) {
        Saved::Entry& saved = saved_->entries[i];
        saved.number = numbers[i];
        sigaction(saved.number, nullptr, &saved.action);
        saved.installed =
            saved.action.sa_handler == SIG_DFL && (saved.action.sa_flags & SA_SIGINFO) == 0;
        if (saved.installed) {
            struct sigaction action {};
            sigemptyset(&action.sa_mask);
            action.sa_flags = SA_RESTART;
            action.sa_handler = onFatal;
            sigaction(saved.number, &action, nullptr);
        }
    }
}

EndsRemovingHeldNames::~EndsRemovingHeldNames() {
    for (const Saved::Entry& saved : saved_->entries) {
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

void SignalWatch::noteInterrupt() {
    // A key in the window: each press is a break of its own.
    interrupts_noted = 1;
}

void SignalWatch::noteEnd() {
    end_noted = 1;
}

} // namespace tidepool::os
