#pragma once

// What reaches a run from outside the program: on POSIX its signals (posix/signals.cpp),
// on Windows the console's control events and the end of the session
// (windows/console_events.cpp). A request to end (SIGTERM, SIGHUP; the console closed, a
// logoff or a shutdown) asks the run to end as a close of the window does. An interrupt
// (SIGINT, Ctrl+C or Ctrl+Break in the console) stands for Ctrl+Break where a person may
// press it, and a second one ends the process at once; in a run on virtual time it asks
// the run to end. The handlers only note what came; the platform looks at the notes when
// it runs. On POSIX, SIGPIPE and SIGXFSZ are ignored: a write to a closed pipe or past the
// file-size limit fails with its error, which the writer reports; the other signals that
// end a process (SIGQUIT, SIGUSR1, SIGALRM, ...), and the second SIGINT, still end it at
// once, with their own status, after removing the temporary files of the outputs
// (posix/held_names.h): nothing written half stays behind.

#include <memory>

namespace tidepool::os {

/// Installs the handlers for its lifetime. A SIGINT or SIGHUP that the process was started
/// ignoring (a background job of a shell, nohup) stays ignored; a signal that ends the
/// process at once gets the handler that removes the temporary files only where its
/// default action stands (a profiler's SIGPROF stays the profiler's).
class SignalWatch {
public:
    enum class Interrupt { isBreak, endsRun };
    explicit SignalWatch(Interrupt interrupt = Interrupt::isBreak);
    ~SignalWatch();
    SignalWatch(const SignalWatch&) = delete;
    SignalWatch& operator=(const SignalWatch&) = delete;

    /// True once for each SIGINT noted since the last call (when SIGINT is a break).
    bool takeInterrupt();
    /// Whether the run was asked to end.
    bool endRequested() const;

    /// Notes an interrupt or a request to end from elsewhere than the handlers (the
    /// window's own messages on Windows), as the handlers note them.
    static void noteInterrupt();
    static void noteEnd();

private:
    struct Saved; ///< what the handlers replaced, put back at the end
    std::unique_ptr<Saved> saved_;
};

/// For its lifetime, while nothing else watches what ends the process (the check of the
/// outputs before a run, which makes and drops a probe file for each): a signal that ends
/// the process still does, SIGINT and SIGTERM among them, after removing the names held.
/// Only signals at their default action are taken. On Windows the console's default
/// handler ends the process there as elsewhere: nothing to take.
class EndsRemovingHeldNames {
public:
    EndsRemovingHeldNames();
    ~EndsRemovingHeldNames();
    EndsRemovingHeldNames(const EndsRemovingHeldNames&) = delete;
    EndsRemovingHeldNames& operator=(const EndsRemovingHeldNames&) = delete;

private:
    struct Saved; ///< what was replaced, put back at the end
    std::unique_ptr<Saved> saved_;
};

} // namespace tidepool::os
