#pragma once

// SIGINT and SIGTERM from outside the window. SIGINT (Ctrl+C in the launching terminal)
// stands for Ctrl+Break; a second SIGINT ends the process at once. SIGTERM asks the run to
// end. The handlers only note the signal; the platform looks at the notes when it runs.

#include <signal.h>

namespace tidepool::posix {

/// Installs the handlers for its lifetime. A SIGINT that the process was started ignoring
/// (a background job of a shell) stays ignored.
class SignalWatch {
public:
    SignalWatch();
    ~SignalWatch();
    SignalWatch(const SignalWatch&) = delete;
    SignalWatch& operator=(const SignalWatch&) = delete;

    /// True once for each SIGINT noted since the last call.
    bool takeInterrupt();
    bool terminateRequested() const;

private:
    struct sigaction previous_int_ {};
    struct sigaction previous_term_ {};
    bool int_installed_ = false;
};

} // namespace tidepool::posix
