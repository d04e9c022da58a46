#pragma once

// The launching terminal, for the prompts of a run that has no window.

#include <cstdint>

namespace tidepool::posix {

/// Whether a person can answer a prompt: standard input and output are both terminals.
bool consoleInteractive();

/// Lines typed in the launching terminal.
class TerminalInput {
public:
    TerminalInput();
    /// Whether a line can still come: standard input is a terminal that has not gone away.
    bool usable() const { return usable_; }
    /// Waits up to `wait_ns` for input; true when a line came (the terminal hands over a
    /// whole line, which counts as one key press).
    bool waitForLine(std::int64_t wait_ns);

private:
    bool usable_;
};

} // namespace tidepool::posix
