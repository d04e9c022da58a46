#include "platform/posix/terminal.h"

#include "platform/pc/timebase.h"

#include <poll.h>
#include <unistd.h>

namespace tidepool::posix {

bool consoleInteractive() {
    return isatty(STDIN_FILENO) != 0 && isatty(STDOUT_FILENO) != 0;
}

TerminalInput::TerminalInput() : usable_(isatty(STDIN_FILENO) != 0) {}

bool TerminalInput::waitForLine(std::int64_t wait_ns) {
    pollfd input{STDIN_FILENO, POLLIN, 0};
    if (poll(&input, 1, timebase::wholeMsUp(wait_ns)) <= 0) {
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
