#include "platform/os/signals.h"

#include <windows.h>

#include <atomic>

namespace tidepool::os {

namespace {

// The one piece of state shared with the console's handler thread; nothing else may
// touch it.
std::atomic<int> interrupts_noted = 0;
std::atomic<bool> end_noted = false;
std::atomic<bool> interrupt_is_break = true;

BOOL WINAPI onConsoleEvent(DWORD event) {
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
        if (!interrupt_is_break) {
            end_noted = true;
            return TRUE;
        }
        if (interrupts_noted != 0) {
            // The first one has not been taken yet, or it has and the person asks again:
            // the second one ends the process, as the system's own handler would.
            return FALSE;
        }
        interrupts_noted = 1;
        return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        // The process ends once this returns: the run ends meanwhile, writes its outputs
        // and leaves the process, which ends this thread with it. The system waits a few
        // seconds at most.
        end_noted = true;
        Sleep(INFINITE);
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace

struct SignalWatch::Saved {};

SignalWatch::SignalWatch(Interrupt interrupt) : saved_(std::make_unique<Saved>()) {
    interrupts_noted = 0;
    end_noted = false;
    interrupt_is_break = interrupt == Interrupt::isBreak;
    SetConsoleCtrlHandler(onConsoleEvent, TRUE);
}

SignalWatch::~SignalWatch() {
    SetConsoleCtrlHandler(onConsoleEvent, FALSE);
}

bool SignalWatch::takeInterrupt() {
    // A taken interrupt stays counted, so that the next one ends the process at once.
    int noted = 1;
    return interrupts_noted.compare_exchange_strong(noted, 2);
}

bool SignalWatch::endRequested() const {
    return end_noted;
}

void SignalWatch::noteInterrupt() {
    // A key in the window: each press is a break of its own.
    interrupts_noted = 1;
}

void SignalWatch::noteEnd() {
    end_noted = true;
}

// The console's default handler ends the process during the check before a run, as it
// does anywhere else outside a run: nothing to take there.
struct EndsRemovingHeldNames::Saved {};

EndsRemovingHeldNames::EndsRemovingHeldNames() = default;
EndsRemovingHeldNames::~EndsRemovingHeldNames() = default;

} // namespace tidepool::os
