#pragma once

// The signals that reach a run from outside. SIGTERM and SIGHUP ask the run to end as a
// close of the window does. SIGINT (Ctrl+C in the launching terminal) stands for
// Ctrl+Break where a person may press it, and a second one ends the process at once; in
// a run on virtual time it asks the run to end. The handlers only note the signal; the
// platform looks at the notes when it runs. SIGPIPE and SIGXFSZ are ignored: a write to a
// closed pipe or past the file-size limit fails with its error, which the writer reports.
// The other signals that end a process (SIGQUIT, SIGUSR1, SIGALRM, ...), and the second
// SIGINT, still end it at once, with their own status, after removing the temporary files
// of the outputs (held_names.h): nothing written half stays behind.

#include <signal.h>

namespace tidepool::posix {

/// Installs the handlers for its lifetime. A signal other than SIGTERM that the process was
/// started ignoring (SIGINT for a background job of a shell, SIGHUP under nohup) stays
/// ignored.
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

private:
    struct Saved {
        int number;
        struct sigaction action;
        bool installed;
    };
    static constexpr int watched_count = 14;
    Saved saved_[watched_count]{};
};

} // namespace tidepool::posix
