#include "platform/posix/terminal.h"

#include <poll.h>
#include <unistd.h>

namespace tidepool::posix {

namespace {

constexpr std::int64_t ns_per_ms = 1'000'000;

} // namespace

bool consoleInteractive() {
    return isatty(STDIN_FILENO) != 0 && isatty(STDOUT_FILENO) != 0;
}

TerminalInput::TerminalInput() : usable_(isatty(STDIN_FILENO) != 0) {}

bool TerminalInput::waitForLine(std::int64_t wait_ns) {
    pollfd input{STDIN_FILENO, POLLIN, 0};
    // Whole milliseconds, rounded up, so that the wait never ends before its time.
    const auto wait_ms = static_cast<int>((wait_ns + ns_per_ms - 1) / ns_per_ms);
    if (poll(&input, 1, wait_ms) <= 0) {
        return false;
    }
    char buffer[256];
    if (read(STDIN_FILENO, buffer, sizeof buffer) <= 0) {
        usable_ = false; // the terminal is gone: no key can come from it
        return false;
    }
    return true;
}

} // namespace tidepool::posix
