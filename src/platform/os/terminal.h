#pragma once

// The launching terminal (a console on Windows), for the prompts of a run that has no
// window: posix/terminal.cpp, windows/console.cpp.

#include <cstdint>

namespace tidepool::os {

/// Whether a person can answer a prompt: standard input and output are both terminals.
bool consoleInteractive();

/// Keys typed in the launching terminal. While it waits, the terminal hands over each key
/// as it is typed (non-canonical mode, no echo); its settings are put back when the wait
/// ends, however it ends: a signal that ends the process meanwhile puts them back too.
class TerminalInput {
public:
    TerminalInput();
    /// Whether a key can still come: standard input is a terminal that has not gone away.
    bool usable() const { return usable_; }
    /// Waits up to `wait_ns` for a key; true when one came.
    bool waitForKey(std::int64_t wait_ns);

private:
    bool usable_;
};

/// Puts the terminal's settings back if a wait changed them; safe in a signal handler.
void restoreTerminalNow();

} // namespace tidepool::os
