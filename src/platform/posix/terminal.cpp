#include "platform/os/terminal.h"

#include "platform/pc/timebase.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>

namespace tidepool::os {

namespace {

// The settings a wait changed, for a signal handler to put back: with the signal notes
// (signals.cpp), the only state shared with the handlers.
termios saved_settings{};
volatile std::sig_atomic_t settings_changed = 0;

/// Non-canonical mode without echo for its lifetime.
class KeyByKey {
public:
    KeyByKey() {
        termios settings{};
        if (tcgetattr(STDIN_FILENO, &settings) != 0) {
            return;
        }
        saved_settings = settings;
        settings.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
        settings.c_cc[VMIN] = 1;
        settings.c_cc[VTIME] = 0;
        settings_changed = 1;
        if (tcsetattr(STDIN_FILENO, TCSANOW, &settings) != 0) {
            settings_changed = 0;
        }
    }
    ~KeyByKey() { restoreTerminalNow(); }
    KeyByKey(const KeyByKey&) = delete;
    KeyByKey& operator=(const KeyByKey&) = delete;
};

} // namespace

bool consoleInteractive() {
    return isatty(STDIN_FILENO) != 0 && isatty(STDOUT_FILENO) != 0;
}

void restoreTerminalNow() {
    if (settings_changed != 0) {
        tcsetattr(STDIN_FILENO, TCSANOW, &saved_settings);
        settings_changed = 0;
    }
}

TerminalInput::TerminalInput() : usable_(isatty(STDIN_FILENO) != 0) {}

bool TerminalInput::waitForKey(std::int64_t wait_ns) {
    const KeyByKey key_by_key;
    pollfd input{STDIN_FILENO, POLLIN, 0};
    if (poll(&input, 1, timebase::wholeMsUp(wait_ns)) <= 0) {
        return false;
    }
    char buffer[64];
    if (read(STDIN_FILENO, buffer, sizeof buffer) <= 0) {
        usable_ = false; // the terminal is gone: no key can come from it
        return false;
    }
    return true;
}

} // namespace tidepool::os
